// While a KnownGlState lives (around the ImGui backend's drawing of a frame), the backend's GL
// state reads are answered with the state the engine's renderer leaves at the end of its frame
// instead of being asked of WebGL; outside, they go to WebGL. Browser build only.
#pragma once

namespace engine::ui {

class KnownGlState {
public:
    /// The back buffer's size, the viewport the renderer leaves.
    KnownGlState(int width, int height);
    ~KnownGlState();
    KnownGlState(const KnownGlState&) = delete;
    KnownGlState& operator=(const KnownGlState&) = delete;
};

} // namespace engine::ui
