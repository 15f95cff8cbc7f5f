// Text labels and the headless text size estimate.
#include "engine/ui/text.h"

#include "engine/ui/input_field.h"

namespace engine::ui {

void Text::Paint(const PaintContext& ctx) const {
    if (text.empty())
        return;
    TextStyle style;
    style.size = fontSize * ctx.scale;
    // Only shrinks. Text measuring 200 in a rectangle 150 wide goes from size 24 to 18; the
    // outline width below is not reduced with it.
    if (fitWidth && !wrap) {
        const float width = ctx.painter.MeasureText(text, style.size).x;
        if (width > ctx.rect.Width() && width > 0.0f)
            style.size *= ctx.rect.Width() / width;
    }
    style.color = Multiply(color, ctx.tint);
    style.align = alignment;
    style.wrap = wrap;
    style.outlineColor = outlineColor;
    style.outlineWidth = outlineWidth * ctx.scale;
    ctx.painter.Text(ctx.rect, text, style);
}

// Follows the rule in Paint but uses the estimated width, so it needs no painter and can differ
// from the size drawn. Ten characters at size 20 are estimated at 136; a width of 68 gives 10.
float Text::FittedFontSize(float width) const {
    if (!fitWidth || wrap || text.empty())
        return fontSize;
    const float natural = EstimateTextSize(text, fontSize).x;
    return natural > width && natural > 0.0f ? fontSize * width / natural : fontSize;
}

// Counts code points rather than bytes, and the height is that of a single line.
Vec2 EstimateTextSize(std::string_view text, float size) {
    // DejaVu Sans Bold averages about 0.68 em per character of mixed-case text.
    return {float(CountCodePoints(text)) * size * 0.68f, size};
}

} // namespace engine::ui
