#!/usr/bin/env bash
# Online: three rounds of three headless clients (one behind a delaying, lossy link) and the host's
# two bots through a hosting relay on loopback, each round one match (its arena measured for up
# to 20 s), then a single-player match of the same arena; about a minute and a half.
set -euo pipefail
"$BUILD_DIR/bench/online_bench" --window 20 --rounds 3
