// End-screen banners: pictures made from the arenas' palettes, picked at random by Flags when the
// screen first shows.
#include "match/end_banners.h"

#include "content/arenas.h"
#include "engine/core/engine.h"
#include "engine/ui/color.h"
#include "engine/ui/rect_transform.h"
#include "game/match/flags.h"

#include <string>

namespace content::match {

namespace {

namespace ui = engine::ui;

ui::Color FromRgb(uint32_t rgb) {
    return ui::ColorFromBytes(int((rgb >> 16) & 0xff), int((rgb >> 8) & 0xff), int(rgb & 0xff));
}

constexpr engine::Vec2 kBannerSize{80.0f, 120.0f}; // canvas units
constexpr float kBannerGap = 10.0f;                // between the title's rectangle and a banner

} // namespace

std::vector<ui::Picture> ArenaBanners() {
    std::vector<ui::Picture> banners;
    for (const ArenaInfo& arena : kArenas)
        banners.push_back(ui::Picture::Pennant(
            {FromRgb(arena.palette.accent), FromRgb(arena.palette.grass), FromRgb(arena.palette.rim)},
            "banner-" + std::string(arena.name)));
    return banners;
}

void AddEndBanners(engine::SceneObject& title) {
    engine::Engine& engine = title.GetEngine();
    for (const float side : {0.0f, 1.0f}) {
        engine::SceneObject& banner =
            engine.CreateObject(side == 0.0f ? "BannerLeft" : "BannerRight", &title);
        // Just outside the title's edge, level with its middle, so it never covers a letter.
        banner.AddComponent<ui::RectTransform>()
            .Place({side, 0.5f}, {side == 0.0f ? -kBannerGap : kBannerGap, 0.0f}, kBannerSize)
            .SetPivot({1.0f - side, 0.5f});
        auto& image = banner.AddComponent<ui::Image>();
        image.outlineWidth = 3.0f;
        image.raycastTarget = false;
        banner.AddComponent<game::Flags>().flags = ArenaBanners();
    }
}

} // namespace content::match
