#!/usr/bin/env bash
# Builds everything and runs every test with CTest (the README's test command runs this).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j "$(nproc)"
