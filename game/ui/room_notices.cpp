// Notices about the room on the match screen (see room_notices.h).
#include "game/ui/room_notices.h"

#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/match/match.h"

#include <algorithm>

namespace game {

// Shows short-lived lines of text that the match announces. The first tick subscribes to the
// match's notices; each one is stored with its own expiry time, and the frame tick drops those
// that have run out. Text, backing and height are redrawn from the stored lines only when the list
// changes.
void RoomNotices::OnFirstTick() {
    Show();
    Match* match = Match::Of(GetEngine());
    if (!match)
        return;
    m_Match = match;
    // The handler holds a checked reference instead of a raw pointer, so a notice arriving after
    // this component is gone is ignored.
    engine::Ref<RoomNotices> self(*this);
    m_Handler = match->notice.Add([self](const std::string& line) {
        if (self)
            self->Post(line);
    });
}

void RoomNotices::OnDestroy() {
    if (Match* match = m_Match.Get())
        match->notice.Remove(m_Handler);
}

void RoomNotices::Post(const std::string& line) {
    // Expiry uses unscaled time, so lines still run out while the game clock is stopped.
    m_Lines.push_back({line, GetEngine().GetTime().UnscaledNow() + kShowSeconds});
    // One line is added per call, so removing the single oldest is enough to return to the limit.
    if (m_Lines.size() > kMostLines)
        m_Lines.erase(m_Lines.begin());
    Show();
}

std::vector<std::string> RoomNotices::Lines() const {
    std::vector<std::string> lines;
    for (const Line& l : m_Lines)
        lines.push_back(l.text);
    return lines;
}

void RoomNotices::OnFrameTick() {
    const double now = GetEngine().GetTime().UnscaledNow();
    const size_t before = m_Lines.size();
    std::erase_if(m_Lines, [now](const Line& l) { return l.until <= now; });
    if (m_Lines.size() != before)
        Show();
}

void RoomNotices::Show() {
    std::string text;
    // The break goes before each line except the first, so no blank line trails.
    for (const Line& l : m_Lines)
        text += (text.empty() ? "" : "\n") + l.text;
    if (auto* label = Object().GetComponent<engine::ui::Text>())
        label->SetText(text);
    // The backing, when there is one, holds the lines shown and goes with the last of them.
    if (auto* backing = Object().GetComponent<engine::ui::Image>())
        backing->SetEnabled(!m_Lines.empty());
    // An empty list keeps the height of one line; three lines give three line heights plus the
    // padding.
    if (auto* rect = Object().GetComponent<engine::ui::RectTransform>())
        rect->sizeDelta.y = kLineHeight * static_cast<float>(std::max<size_t>(m_Lines.size(), 1)) + kPadding;
}

} // namespace game
