#!/usr/bin/env bash
# Renderer: frame time of an arena with five fighters and particles at 1280x720 under Xvfb with
# Mesa's software renderer, against an empty clear-and-swap; start-up to the first drawn frame.
set -euo pipefail
LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe \
  xvfb-run -a -s "-screen 0 1280x720x24" "$BUILD_DIR/bench/bench_render"
