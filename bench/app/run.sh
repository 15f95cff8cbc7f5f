#!/usr/bin/env bash
# Saved progress: a save after a paying change against a bare write of the same store, and a start
# from a hostile preference file against one from a played profile; a few seconds.
set -euo pipefail
"$BUILD_DIR/bench/inventory_save_bench" 200
"$BUILD_DIR/bench/prefs_load_bench" 100
