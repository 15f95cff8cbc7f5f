// Making clips from recipes: quick ones at once, slow ones announced and filled by a worker.
#include "engine/audio/clip_synthesis.h"

#include "engine/audio/clip_library.h"

#include <cmath>
#include <vector>

namespace engine::audio {

std::unique_ptr<BackgroundSynthesis> AddClips(ClipLibrary& library, std::span<const ClipRecipe> recipes,
                                              bool background) {
    struct Job {
        AudioClip* target;
        std::function<std::unique_ptr<AudioClip>()> make;
    };
    std::vector<Job> jobs;
    for (const ClipRecipe& recipe : recipes) {
        if (!background || !recipe.slow) {
            library.Add(recipe.make());
            continue;
        }
        // Announce the clip with its final shape, then fill it from the worker.
        auto placeholder =
            std::make_unique<AudioClip>(recipe.name, recipe.sampleRate, recipe.channels,
                                        size_t(std::llround(recipe.seconds * recipe.sampleRate)));
        AudioClip* raw = placeholder.get();
        if (library.Add(std::move(placeholder)))
            jobs.push_back({raw, recipe.make});
    }
    if (jobs.empty())
        return nullptr;
    std::thread worker([jobs = std::move(jobs)] {
        for (const Job& job : jobs)
            job.target->Publish(job.make()->Samples());
    });
    return std::make_unique<BackgroundSynthesis>(std::move(worker));
}

} // namespace engine::audio
