#!/usr/bin/env bash
# Relay: 1,000 rooms of 5 clients through the relay and through a bare ENet forwarder, on
# loopback; about a minute in all.
set -euo pipefail
"$BUILD_DIR/bench/relay_bench" --rooms 1000 --latency-rooms 100 --seconds 6
