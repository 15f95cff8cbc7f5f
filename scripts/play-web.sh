#!/usr/bin/env bash
# Builds the browser version (scripts/build-web.sh) and serves it on http://127.0.0.1:8080/;
# with --lan on every interface, printing the addresses to open on a phone of the same network.
# --port P serves on another port. Ctrl-C stops it.
set -euo pipefail
cd "$(dirname "$0")/.."
host=127.0.0.1
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --lan) host=0.0.0.0 ;;
    --port) port=$2; shift ;;
    *) echo "usage: $0 [--lan] [--port P]" >&2; exit 2 ;;
  esac
  shift
done
bash scripts/build-web.sh
out=${SPLASH_WEB_BUILD:-build-web}
if [ "$host" = 0.0.0.0 ]; then
  for address in $(hostname -I 2>/dev/null); do
    case "$address" in *:*) ;; *) echo "Open http://$address:$port/ on a phone of this network" ;; esac
  done
fi
echo "Open http://127.0.0.1:$port/ in a browser here"
exec node scripts/web/serve.mjs "$out" --host "$host" --port "$port"
