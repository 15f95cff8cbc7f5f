#!/usr/bin/env bash
# Saved progress: a save after a paying change against a bare write of the same store; a few
# seconds.
set -euo pipefail
"$BUILD_DIR/bench/inventory_save_bench" 200
