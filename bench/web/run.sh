#!/usr/bin/env bash
# The browser build against the desktop: the download as the relay serves it, time to the main
# menu (also on a slow phone network), the median frame of the same arena at 390x844 in headless
# Chromium (SwiftShader) against the desktop build on Mesa under Xvfb, the same in a small window
# (what WebAssembly and WebGL calls cost, with few pixels to draw), and pixel ratio 3 against 1,
# all in this run; then the browser copy's view of the others online (online_sync.mjs) against the
# native clients' in the same room. Needs the web build (scripts/build-web.sh) in
# ${SPLASH_WEB_BUILD:-build-web}.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export SPLASH_WEB_BUILD=${SPLASH_WEB_BUILD:-$here/../../build-web}
desktop() { # [WIDTHxHEIGHT]: the desktop's median frame in ms
  LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD_DIR/bench/bench_web_arena" "$@" | tee /dev/stderr |
    awk '/^native_median_ms/ {print $2}'
}
native=$(desktop)
small=$(desktop 130x282)
status=0
node "$here/web_bench.mjs" --native-ms "$native" --native-small-ms "$small" \
  --relay "$BUILD_DIR/bin/splashbrawl-relay" || status=$?
if [ "$status" -eq 77 ]; then exit 0; fi # no web build here: nothing to compare
[ "$status" -eq 0 ] || exit "$status"
node "$here/online_sync.mjs" "$BUILD_DIR/bin/splashbrawl-relay" "$BUILD_DIR/bench/online_bench"
