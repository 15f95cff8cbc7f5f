#!/usr/bin/env bash
# Relay: 1,000 rooms of 5 clients through the relay and through a bare ENet forwarder, on
# loopback, then the relay with ENet clients against WebSocket clients in interleaved pairs
# (throughput, latency, idle memory per room: medians of three pairs); then three
# cluster nodes against one under the same load, and the added time of a join through a redirect;
# then the longest gap in a node's loop while Redis is stopped, against the same with it running;
# then a join by a friends' room code through another node under load, against a direct one;
# then how many hosted rooms of five fighters one host thread keeps under its 20 ms pass.
# About six minutes in all.
set -euo pipefail
"$BUILD_DIR/bench/relay_bench" --rooms 1000 --latency-rooms 100 --seconds 6
"$BUILD_DIR/bench/relay_cluster_bench" --relay "$BUILD_DIR/bin/splashbrawl-relay" --clients 3000 --threads 8 --rate 75 \
  --seconds 5 --joins 200
"$BUILD_DIR/bench/relay_redis_stall_bench" --clients 500 --seconds 5
"$BUILD_DIR/bench/relay_code_join_bench" --relay "$BUILD_DIR/bin/splashbrawl-relay" --clients 1500 --threads 6 --rate 30 --joins 200
"$BUILD_DIR/bench/host_rooms_bench" --max-rooms 512 --seconds 3 --refine 3
