// Shared carousel widgets (see carousel_panel.h).
#include "carousel_panel.h"

#include "game/ui/carousel_swipe.h"

#include "engine/core/engine.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui.h"
#include "game/ui/carousel_swipe.h"
#include "game/ui/leading_icon.h"
#include "game/ui/toggle_tab_controller.h"
#include "menu_kit_anim.h"

namespace content::menus {

namespace ui = engine::ui;
using engine::SceneObject;

namespace {
/// Side of the owned tick and of the lock on the name plate, canvas units.
constexpr float kBadgeSize = 72.0f;
} // namespace

// Builds the tab row, arrows and name plate for every style, and the tick, lock, price row,
// description and action button only when the style asks for them; the pointer of a part left out
// stays null. The result holds plain pointers to objects under the canvas. Tabs are added
// afterwards with AddCarouselTab, and each carousel is then joined by WireCarousel and BindTab.
CarouselPanel MakeCarouselPanel(engine::Engine& e, SceneObject& canvas, const CarouselPanelStyle& style) {
    CarouselPanel p;
    p.tabRow = &Placed(e, canvas, "Tabs", At(0.5f, 0.0f, 0.0f, 268.0f, 680.0f, 130.0f),
                       At(0.5f, 0.0f, 0.0f, 128.0f, 720.0f, 130.0f));
    // The group is on the row itself, and AddCarouselTab passes this same group to each tab it
    // makes.
    p.group = &p.tabRow->AddComponent<ui::ToggleGroup>();

    // Upright, the arrows stand 280 either side of the middle. Sideways, they stand 270 either
    // side of a point at 40% of the width, which leaves the right side to the plate, price and
    // button.
    SceneObject& previous =
        Placed(e, canvas, "PreviousButton", At(0.5f, 0.5f, -280.0f, -20.0f, 112.0f, 112.0f),
               At(0.4f, 0.5f, -270.0f, 110.0f, 110.0f, 110.0f));
    p.previous = &MakeIconButton(e, previous, ui::Shape::ArrowLeft, palette::kSky);
    SceneObject& next = Placed(e, canvas, "NextButton", At(0.5f, 0.5f, 280.0f, -20.0f, 112.0f, 112.0f),
                               At(0.4f, 0.5f, 270.0f, 110.0f, 110.0f, 110.0f));
    p.next = &MakeIconButton(e, next, ui::Shape::ArrowRight, palette::kSky);
    // A sideways swipe over the stage steps as the arrows do.
    auto& swipe = canvas.AddComponent<game::CarouselSwipe>();
    swipe.previous = p.previous;
    swipe.next = p.next;

    // Name plate, with the owned tick (or the lock) at its right end. The name keeps clear of that
    // badge: it is centred in the rest of the plate and shrinks to fit there.
    SceneObject& plate = Placed(e, canvas, "NamePlate", At(0.5f, 1.0f, 0.0f, -356.0f, 460.0f, 86.0f),
                                At(1.0f, 0.5f, -40.0f, -40.0f, 380.0f, 84.0f));
    AddPanel(plate, palette::kPanel, 0.5f);
    SceneObject& name = Filled(e, plate, "NameLabel");
    // Either badge takes the same room, so one flag covers both. The right margin is 72 + 14 = 86,
    // which with 22 on the left leaves the name 460 - 108 = 352 units upright and 272 sideways.
    const bool badge = style.check || style.lock;
    if (badge)
        name.GetComponent<ui::RectTransform>()->Stretch(22.0f, 0.0f, kBadgeSize + 14.0f, 0.0f);
    p.name = &AddText(name, "...", 50.0f, palette::kCream, 3.0f);
    p.name->fitWidth = true;
    const auto badgeAt = [&](const std::string& badgeName, ui::Color face, ui::Shape shape,
                             const char* what) {
        // A coloured circle with the mark as its first child. Both badges get the same place on
        // the plate, so they would cover each other if shown together. The inset of 16 on each
        // side leaves a mark 72 - 32 = 40 units wide.
        SceneObject& holder = e.CreateObject(badgeName, &plate);
        holder.AddComponent<ui::RectTransform>().Place({1.0f, 0.5f}, {-6.0f, 0.0f}, {kBadgeSize, kBadgeSize});
        auto& round = holder.AddComponent<ui::Image>();
        round.SetPicture(ui::Picture::Icon(ui::Shape::Circle));
        round.color = face;
        round.outlineWidth = 3.0f;
        round.outlineColor = palette::kInk;
        SceneObject& mark = e.CreateObject("Mark", &holder);
        mark.AddComponent<ui::RectTransform>().Stretch(16.0f, 16.0f, 16.0f, 16.0f);
        mark.AddComponent<ui::Image>().SetPicture(ui::Picture::Icon(shape, what));
        return &holder;
    };
    if (style.check)
        p.check = badgeAt("CheckedIcon", palette::kLeaf, ui::Shape::Check, "owned");
    if (style.lock) {
        p.lock = badgeAt("LockIcon", palette::kSun, ui::Shape::Lock, "locked");
        // Child 0 is the "Mark" object made in badgeAt; another child created before it there
        // would take this colour instead.
        p.lock->Child(0)->GetComponent<ui::Image>()->color = palette::kInk;
        // The lock starts hidden, while the tick is left as created.
        p.lock->SetActive(false);
    }

    if (style.price) {
        SceneObject& row = Placed(e, canvas, "PriceRow", At(0.5f, 1.0f, 0.0f, -292.0f, 380.0f, 56.0f),
                                  At(1.0f, 0.5f, -40.0f, 40.0f, 380.0f, 56.0f));
        SceneObject& price = Filled(e, row, "PriceLabel");
        p.price = &AddText(price, "...", 42.0f, palette::kSun, 3.0f);
        // The icon is a child of the label, not of the row, and starts at the label's left edge.
        // The carousel gets it as a separate object through priceIcon.
        SceneObject& icon = e.CreateObject("Icon", &price);
        icon.AddComponent<ui::RectTransform>().Place({0.0f, 0.5f}, {10.0f, 0.0f}, {46.0f, 46.0f});
        icon.AddComponent<game::LeadingIcon>();
        auto& image = icon.AddComponent<ui::Image>();
        image.SetPicture(ui::Picture::Icon(style.priceIcon, "price"));
        image.color = style.priceTint;
        image.preserveAspect = true;
        p.priceIcon = &icon;
    }

    if (style.description) {
        // Between the price and the buy button upright; under the button sideways. One centred
        // line, shrunk to fit.
        SceneObject& line =
            Placed(e, canvas, "DescriptionLabel", At(0.5f, 1.0f, 0.0f, -252.0f, 640.0f, 38.0f),
                   At(1.0f, 0.5f, -20.0f, 240.0f, 440.0f, 44.0f));
        // Upright, the line exactly fills its gap: it covers 252 to 290 above the bottom edge, the
        // button's top is at 136 + 116 = 252 and the price row starts at 292. A taller line needs
        // the others moved.
        p.description = &AddText(line, "", 28.0f, palette::kCream, 2.0f);
        p.description->fitWidth = true;
    }

    if (!style.actionLabel.empty()) {
        // The holder carries the placement and the show animator, and the button fills it as a
        // child. The action pointer names the button, not the holder, so code that needs the
        // animated object must go to the parent.
        SceneObject& holder =
            Placed(e, canvas, style.actionName + "Holder", At(0.5f, 1.0f, 0.0f, -136.0f, 340.0f, 116.0f),
                   At(1.0f, 0.5f, -70.0f, 150.0f, 320.0f, 108.0f));
        SceneObject& action = Filled(e, holder, style.actionName);
        MakeButton(e, action, style.actionLabel, style.actionColor, 54.0f, style.actionIcon);
        // A longer word in its place (a refused purchase says so there) shrinks to fit.
        if (auto* label = action.FindChild("Label"))
            label->GetComponent<ui::Text>()->fitWidth = true;
        AddShowAnimator(holder);
        p.action = &action;
    }
    return p;
}

// Places the tab by its index in a row centred on the panel. Callers must pass the same count for
// all tabs of a row, since both the width and the offset depend on it.
SceneObject& AddCarouselTab(engine::Engine& e, CarouselPanel& panel, const std::string& name,
                            const std::string& label, int index, int count, bool on) {
    // Three tabs need the narrower size: 3 x 212 plus two gaps of 12 is 660 in the upright row of
    // 680, and 3 x 228 + 24 is 708 in the sideways row of 720.
    const float portraitWidth = count > 2 ? 212.0f : 300.0f;
    const float landscapeWidth = count > 2 ? 228.0f : 300.0f;
    const auto x = [index, count](float width) {
        // Index minus the middle index, times the tab's width plus a gap of 12. Two tabs of 300
        // give -156 and 156; three of 212 give -224, 0 and 224. The sum is done in floats because
        // an even count has its middle at a half.
        return (float(index) - float(count - 1) * 0.5f) * (width + 12.0f);
    };
    return MakeTab(e, *panel.tabRow, name, label, *panel.group, on,
                   At(0.5f, 0.0f, x(portraitWidth), 0.0f, portraitWidth, 100.0f),
                   At(0.5f, 0.0f, x(landscapeWidth), 0.0f, landscapeWidth, 100.0f));
}

// Widgets the style left out are handed over as null. Several carousels may be wired to one panel
// and holder, as the two tabs of the character screen are, so they write to the same labels and
// buttons.
void WireCarousel(game::Carousel& c, const CarouselPanel& p, SceneObject& holder) {
    c.instanceHolder = &holder;
    c.buttonPrevious = p.previous;
    c.buttonNext = p.next;
    c.nameLabel = p.name;
    c.priceLabel = p.price;
    c.getButton = p.action;
    c.checkedIcon = p.check;
    c.lockIcon = p.lock;
    c.priceIcon = p.priceIcon;
    c.descriptionLabel = p.description;
    c.canAnimate = true;
}

// The tab must carry a toggle, which is used without a test; the look and the carousel are tested
// at each change.
void BindTab(SceneObject& tab, game::Carousel& carousel) {
    auto* toggle = tab.GetComponent<ui::Toggle>();
    engine::Ref<game::ToggleTabController> look = tab.GetComponent<game::ToggleTabController>();
    engine::Ref<game::Carousel> target(carousel);
    // One listener makes both calls, which fixes their order: the look first, then the carousel.
    // The toggle's new value is ignored, so the same calls follow a switch on and a switch off.
    toggle->onValueChanged.AddListener([look, target](bool) {
        if (look)
            look->OnValueChange(false);
        if (target)
            target->OnActiveStateChange();
    });
}

} // namespace content::menus
