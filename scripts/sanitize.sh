#!/usr/bin/env bash
# Builds the network libraries, their tests and the relay with AddressSanitizer and
# UndefinedBehaviorSanitizer (-O1) into build-asan/, runs the network tests (label "netservice";
# they start the relay executable too), and fails on any sanitizer report, also one from a child
# process (each writes its reports under build-asan/sanitizer-logs/). Only these targets are
# built, not the game (the relay without its hosts of matches), so CI stays short.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build-asan
jobs=${JOBS:-$(nproc)}
mkdir -p "$out"
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Sanitize -DSPLASH_BUILD_BENCH=OFF -DSPLASH_RELAY_HOSTS=OFF \
  -DCMAKE_CXX_FLAGS_SANITIZE="-O1 -g $flags" -DCMAKE_C_FLAGS_SANITIZE="-O1 -g $flags" \
  -DCMAKE_EXE_LINKER_FLAGS_SANITIZE="$flags" -DCMAKE_SHARED_LINKER_FLAGS_SANITIZE="$flags" > "$out/configure.log"
cmake --build "$out" -j "$jobs" --target netservice_tests netservice_web_port_tests \
  netservice_websocket_transport_tests splashbrawl-relay
logs="$PWD/$out/sanitizer-logs"
rm -rf "$logs"
mkdir -p "$logs"
export ASAN_OPTIONS="log_path=$logs/asan:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="log_path=$logs/ubsan:print_stacktrace=1"
status=0
ctest --test-dir "$out" -L netservice --output-on-failure -j "$jobs" || status=$?
if compgen -G "$logs/*" > /dev/null; then
  echo "sanitize: sanitizer reports:"
  for f in "$logs"/*; do
    echo "== $f"
    head -n 60 "$f"
  done
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "sanitize: tests failed under the sanitizers"
  exit "$status"
fi
echo "sanitize: the network tests ran clean under AddressSanitizer and UndefinedBehaviorSanitizer"
