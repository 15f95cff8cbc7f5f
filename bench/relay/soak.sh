#!/usr/bin/env bash
# Relay soak: thousands of clients on loopback in waves, half the time against one node, half
# against a three-node cluster (redis-server started by the soak). Usage: soak.sh [MINUTES]
# (default 10). Prints resident memory per node after warm-up and at the end, reliable calls
# lost and connections refused; fails when a reliable call was lost.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
BUILD_DIR=$(cd "${BUILD_DIR:-$here/../../build}" && pwd)
minutes=${1:-10}
half=$(awk "BEGIN { print $minutes / 2 }")
exec "$BUILD_DIR/bench/relay_soak" --relay "$BUILD_DIR/bin/splashbrawl-relay" --minutes "$half" \
  --clients "${SOAK_CLIENTS:-2000}" --threads "${SOAK_THREADS:-4}"
