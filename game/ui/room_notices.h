// The match screen's notices: short lines the match raises about the room ("ANNA left",
// "CONNECTION LOST"), shown at the top of the screen, newest last, each for kShowSeconds of
// unscaled time. The component sits on the object of a Text that it fills; an Image there is the
// lines' backing, shown only while there are lines, and the rectangle is as tall as the lines.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <string>
#include <vector>

namespace game {

class Match;

class RoomNotices : public engine::Component {
public:
    static constexpr double kShowSeconds = 4.0;
    static constexpr size_t kMostLines = 3;
    /// Height of a line and the padding round the lines, canvas units.
    static constexpr float kLineHeight = 48.0f;
    static constexpr float kPadding = 20.0f;

    /// The lines shown now, oldest first.
    std::vector<std::string> Lines() const;
    void Post(const std::string& line);

    void OnFirstTick() override;
    void OnFrameTick() override;
    void OnDestroy() override;

private:
    struct Line {
        std::string text;
        double until = 0.0;
    };
    void Show();

    std::vector<Line> m_Lines;
    engine::Ref<Match> m_Match;
    int m_Handler = 0;
};

} // namespace game
