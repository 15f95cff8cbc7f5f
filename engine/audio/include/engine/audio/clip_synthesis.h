// Clips made in code: a recipe gives a clip's name and final shape and the function that makes it.
// Quick recipes are made at once; slow ones can be announced at their final length (so a sound
// started now is timed right) and filled by a worker thread, so start-up does not wait for them.
#pragma once

#include "engine/audio/audio_clip.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>

namespace engine::audio {

class ClipLibrary;

struct ClipRecipe {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;
    double seconds = 0.0; ///< the length the made clip has (used to announce a slow one)
    std::function<std::unique_ptr<AudioClip>()> make;
    bool slow = false; ///< made by the worker thread when clips are made in the background
};

/// A worker thread that fills announced clips; waits for it when destroyed.
class BackgroundSynthesis {
public:
    explicit BackgroundSynthesis(std::thread worker) : m_worker(std::move(worker)) {}
    ~BackgroundSynthesis() { Wait(); }
    BackgroundSynthesis(const BackgroundSynthesis&) = delete;
    BackgroundSynthesis& operator=(const BackgroundSynthesis&) = delete;
    /// Blocks until every clip is ready.
    void Wait() {
        if (m_worker.joinable())
            m_worker.join();
    }

private:
    std::thread m_worker;
};

/// Adds the clips of `recipes` to the library. With `background`, the slow ones are announced and
/// filled by a worker thread that the returned object owns (keep it while the library lives);
/// otherwise, or when no recipe is slow, everything is made before the call returns and the result
/// is null. A recipe whose name is taken is skipped (the library logs it).
std::unique_ptr<BackgroundSynthesis> AddClips(ClipLibrary& library, std::span<const ClipRecipe> recipes,
                                              bool background);

} // namespace engine::audio
