#!/usr/bin/env bash
# Builds the network decoder's libFuzzer target with AddressSanitizer into build-fuzz/ and runs
# it for a bounded time (FUZZ_SECONDS, default 60 as in CI; FUZZ_SECONDS=600 for a nightly run).
# Fails when the fuzzer finds a crash.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build-fuzz
seconds=${FUZZ_SECONDS:-60}
mkdir -p "$out/corpus"
srcs=(netservice/wire/src/codec.cpp netservice/wire/src/common.cpp netservice/wire/src/decoding.cpp netservice/wire/src/protocol.cpp
  netservice/wire/src/stream.cpp)
flags=(-std=c++20 -O1 -g -DMSGPACK_NO_BOOST -Inetservice/wire/include)
clang++ "${flags[@]}" -fsanitize=fuzzer,address "${srcs[@]}" netservice/fuzz/decode_fuzzer.cpp \
  -o "$out/decode_fuzzer"
clang++ "${flags[@]}" "${srcs[@]}" netservice/fuzz/make_seeds.cpp -o "$out/make_seeds"
"$out/make_seeds" "$out/corpus"
echo "fuzz: running the decoder fuzzer for ${seconds} s"
status=0
"$out/decode_fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=1024 \
  -artifact_prefix="$out/" -print_final_stats=1 "$out/corpus" > "$out/fuzz.log" 2>&1 || status=$?
tail -n 8 "$out/fuzz.log"
if [ "$status" -ne 0 ]; then
  echo "fuzz: the decoder fuzzer failed (status $status); see $out/crash-* for the input"
  exit "$status"
fi
echo "fuzz: no crash"
