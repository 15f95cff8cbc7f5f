#!/usr/bin/env bash
# Engine core: tick overhead against a plain virtual loop, and routine resumption cost.
set -euo pipefail
"$BUILD_DIR/bench/bench_engine_core"
