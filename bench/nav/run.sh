#!/usr/bin/env bash
# Navigation: run-time bake of the benchmark arena and path queries against bare Detour.
set -euo pipefail
"$BUILD_DIR/bench/bench_nav"
