#!/usr/bin/env bash
# Builds the browser version (scripts/build-web.sh) and serves its page folder (build-web/page/,
# the page alone) on http://127.0.0.1:8080/.
# --lan: a LAN party. The relay itself (splashbrawl-relay, built too) serves the page on every
# interface and takes the browsers' WebSockets on the same port, and the desktop copies on UDP
# port 17777; it prints the addresses to open on the phones of the same network.
# --port P serves on another port. Ctrl-C stops it.
set -euo pipefail
cd "$(dirname "$0")/.."
lan=0
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --lan) lan=1 ;;
    --port) port=$2; shift ;;
    *) echo "usage: $0 [--lan] [--port P]" >&2; exit 2 ;;
  esac
  shift
done
bash scripts/build-web.sh
out=${SPLASH_WEB_BUILD:-build-web}/page
if [ "$lan" = 0 ]; then
  echo "Open http://127.0.0.1:$port/ in a browser here"
  exec node scripts/web/serve.mjs "$out" --host 127.0.0.1 --port "$port"
fi
if [ ! -x build/bin/splashbrawl-relay ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build build -j "$(nproc)" --target splashbrawl-relay splashbrawl
for address in $(hostname -I 2>/dev/null); do
  case "$address" in
    *:*) ;;
    *) echo "Phones of this network: open http://$address:$port/ ; desktop copies:" \
            "build/bin/splashbrawl --relay $address:17777" ;;
  esac
done
echo "Open http://127.0.0.1:$port/ in a browser here"
exec build/bin/splashbrawl-relay --bind 0.0.0.0 --port 17777 --web-port "$port" --web-root "$out"
