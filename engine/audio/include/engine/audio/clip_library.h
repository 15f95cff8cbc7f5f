// Clips by name. The audio system fills it with the clips the game's content gives it. Names are
// unique: adding a second clip under a taken name is refused.
#pragma once

#include "engine/audio/audio_clip.h"

#include <memory>
#include <string_view>
#include <vector>

namespace engine::audio {

class ClipLibrary {
public:
    /// Takes the clip; returns it, or null (with a log line) when the name is taken.
    const AudioClip* Add(std::unique_ptr<AudioClip> clip);
    /// The clip with this name, or null.
    const AudioClip* Find(std::string_view name) const;
    std::vector<std::string> Names() const;
    size_t Size() const { return m_clips.size(); }

private:
    std::vector<std::unique_ptr<AudioClip>> m_clips;
};

} // namespace engine::audio
