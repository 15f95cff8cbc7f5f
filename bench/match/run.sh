#!/usr/bin/env bash
# Headless match speed and step ratio, arena load, and the peak memory of the 100-match run.
set -euo pipefail
"$BUILD_DIR/bench/bench_match" "$BUILD_DIR/bin/splashbrawl"
