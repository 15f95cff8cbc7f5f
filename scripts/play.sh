#!/usr/bin/env bash
# Sets up, builds and runs the game. With no display it plays a headless demo match instead and
# prints how it went. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/bin/splashbrawl "$@"
fi
echo "No display: running a headless demo match."
if build/bin/splashbrawl --help | grep -q -- '--matches'; then
  exec build/bin/splashbrawl --headless --matches 1 --seed 7 "$@"
fi
exec build/bin/splashbrawl --headless --frames 300 --seed 7 "$@"
