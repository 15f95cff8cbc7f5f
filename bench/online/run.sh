#!/usr/bin/env bash
# Online: three headless clients and two bots through a relay on loopback for 20 s of arena,
# then a single-player match of the same arena; under a minute and a half.
set -euo pipefail
"$BUILD_DIR/bench/online_bench" --window 20
