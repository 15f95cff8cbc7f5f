#!/usr/bin/env bash
# Relay: 1,000 rooms of 5 clients through the relay and through a bare ENet forwarder, on
# loopback, and the same load with the clients on WebSockets to the relay's web port; then three
# cluster nodes against one under the same load, and the added time of a join through a redirect;
# then the longest gap in a node's loop while Redis is stopped, against the same with it running;
# then a join by a friends' room code through another node under load, against a direct one.
# About three minutes and a half in all.
set -euo pipefail
"$BUILD_DIR/bench/relay_bench" --rooms 1000 --latency-rooms 100 --seconds 6
"$BUILD_DIR/bench/relay_cluster_bench" --relay "$BUILD_DIR/bin/splashbrawl-relay" --clients 3000 --threads 8 --rate 75 \
  --seconds 5 --joins 200
"$BUILD_DIR/bench/relay_redis_stall_bench" --clients 500 --seconds 5
"$BUILD_DIR/bench/relay_code_join_bench" --relay "$BUILD_DIR/bin/splashbrawl-relay" --clients 1500 --threads 6 --rate 30 --joins 200
