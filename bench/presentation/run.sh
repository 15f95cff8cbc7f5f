#!/usr/bin/env bash
# UI frame cost on a busy menu against the same frame without the UI; audio start-up against
# making every clip before play starts.
set -euo pipefail
"$BUILD_DIR/bench/bench_presentation"
