#!/usr/bin/env bash
# Physics: our tick with contact dispatch against a bare Bullet step of the same world.
set -euo pipefail
"$BUILD_DIR/bench/bench_physics"
