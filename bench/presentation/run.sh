#!/usr/bin/env bash
# UI frame cost on a busy menu against one walk over its objects; audio start-up against making
# every clip first; the match HUD drawn through ImGui under Xvfb with Mesa's software renderer
# against the same frames without the UI.
set -euo pipefail
"$BUILD_DIR/bench/bench_presentation"
LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe \
  xvfb-run -a -s "-screen 0 1280x720x24" "$BUILD_DIR/bench/bench_presentation_draw"
