#!/usr/bin/env bash
# Builds the browser version of the game in build-web/ and stages the page a browser is served
# into build-web/page/, and nothing else: index.html, index.js, index.wasm, index.data, the
# navigation module (nav/), the icons (rendered from the game's own fighter), the web app
# manifest, the service worker, and a .br and .gz copy of each (scripts/web/stage-page.py).
#
# Sets up what it needs on a Debian machine: emscripten and chromium (apt-get), the sources of
# SDL2, SDL2_mixer, Bullet and Dear ImGui (apt-get source, through a deb-src entry made from the
# machine's own apt sources), the navigation module and the test driver (npm). The libraries are
# built once with emcmake into a cache folder keyed by their versions (SPLASH_WEB_CACHE, default
# ~/.cache/splashbrawl-web); later runs only build the game.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
cache=${SPLASH_WEB_CACHE:-$HOME/.cache/splashbrawl-web}
out=${SPLASH_WEB_BUILD:-$root/build-web}
jobs=$(nproc)

SDL_VERSION=2.26.5+dfsg-1
MIXER_VERSION=2.6.2+dfsg-2
BULLET_VERSION=3.24+dfsg-2
IMGUI_VERSION=1.86+ds-1
# Raise when the way the libraries are built changes, so the cache is rebuilt; the files the
# ImGui build reads from here count too.
RECIPE=4
recipe_files=(scripts/web/imgui-CMakeLists.txt engine/ui/web/imgui_gl_state.h)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

# --- packages ---------------------------------------------------------------------------------
packages=(emscripten node-acorn chromium dpkg-dev xz-utils python3 nodejs npm cmake ninja-build ccache fonts-dejavu-core
  brotli gzip
  libglm-dev nlohmann-json3-dev libspdlog-dev libfmt-dev libtweeny-dev libstb-dev libcli11-dev
  libmsgpack-cxx-dev)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# nodejs from another apt source may already provide npm.
if command -v npm > /dev/null; then
  missing=("${missing[@]/npm/}")
fi
if [ -n "$(echo "${missing[@]}" | tr -d ' ')" ]; then
  echo "build-web: installing ${missing[*]}"
  $SUDO apt-get update -q
  # shellcheck disable=SC2068
  $SUDO apt-get install -y -q --no-install-recommends ${missing[@]}
fi

# Debian's emscripten needs acorn from Debian's node modules, and node 20 without its own fetch.
NODE_PATH=$(dirname "$(dpkg -L node-acorn | awk '/\/acorn$/ && !found { print; found = 1 }')")
export NODE_PATH
export EM_NODE_JS_FLAGS="--no-experimental-fetch"
# The readers below read all they are given: one that stops early can break the writer's pipe,
# which fails the script under pipefail.
emversion=$(emcc --version | sed -nE '1s/.* ([0-9]+\.[0-9]+\.[0-9]+).*/\1/p')

# --- library sources --------------------------------------------------------------------------
# A deb-src twin of each deb entry of the machine's own apt sources (same URIs, suites, keyring).
src_list=/etc/apt/sources.list.d/splashbrawl-web-src.sources
if ! apt-cache showsrc libsdl2 2> /dev/null | grep '^Package:' > /dev/null; then
  echo "build-web: adding deb-src entries next to the machine's deb entries"
  python3 - /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list \
    << 'EOF' | $SUDO tee "$src_list" > /dev/null
import os, re, sys
entries = []
for path in sys.argv[1:]:
    if not os.path.isfile(path):
        continue
    text = open(path).read()
    if path.endswith(".sources"):  # deb822 stanzas
        for block in text.split("\n\n"):
            lines = [l for l in block.splitlines() if l.strip() and not l.startswith("#")]
            fields = dict(l.split(": ", 1) for l in lines if ": " in l)
            if fields.get("Types", "").split() == ["deb"] and fields.get("Enabled", "yes") != "no":
                fields["Types"] = "deb-src"
                entries.append(fields)
        continue
    for line in text.splitlines():  # one-line entries: deb [options] URI suite components...
        m = re.match(r"\s*deb\s+(?:\[([^\]]*)\]\s+)?(\S+)\s+(\S+)(.*)", line.split("#", 1)[0])
        if not m:
            continue
        options = dict(o.split("=", 1) for o in (m.group(1) or "").split() if "=" in o)
        fields = {"Types": "deb-src", "URIs": m.group(2), "Suites": m.group(3)}
        if m.group(4).split():
            fields["Components"] = " ".join(m.group(4).split())
        if "signed-by" in options:
            fields["Signed-By"] = options["signed-by"]
        entries.append(fields)
print("\n\n".join("\n".join(f"{k}: {v}" for k, v in e.items()) for e in entries))
EOF
  $SUDO apt-get update -q
fi

recipe_hash=$(cat "${recipe_files[@]}" | sha1sum | cut -c1-8)
key="libs-sdl${SDL_VERSION}-mixer${MIXER_VERSION}-bullet${BULLET_VERSION}-imgui${IMGUI_VERSION}-emcc${emversion}-r${RECIPE}-${recipe_hash}"
key=${key//+/_}
prefix="$cache/$key"
sources="$cache/sources"
mkdir -p "$sources"

fetch() { # package version folder-glob
  if ! compgen -G "$sources/$3" > /dev/null; then
    (cd "$sources" && apt-get source -q "$1=$2" > /dev/null)
  fi
  compgen -G "$sources/$3" | head -n 1
}

em_cmake() { # source build [cmake options...]
  local src=$1 build=$2
  shift 2
  emcmake cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_C_COMPILER_LAUNCHER=ccache \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_CROSSCOMPILING_EMULATOR="node;--no-experimental-fetch" "$@" > "$build.log" 2>&1 ||
    { tail -n 30 "$build.log"; exit 1; }
  cmake --build "$build" -j "$jobs" >> "$build.log" 2>&1 || { tail -n 30 "$build.log"; exit 1; }
  cmake --install "$build" >> "$build.log" 2>&1
}

if [ ! -f "$prefix/done" ]; then
  echo "build-web: building the libraries into $prefix (once)"
  rm -rf "$cache"/libs-* "$cache/work" # earlier versions' builds
  mkdir -p "$prefix" "$cache/work"
  sdl_src=$(fetch libsdl2 "$SDL_VERSION" 'libsdl2-2.*')
  mixer_src=$(fetch libsdl2-mixer "$MIXER_VERSION" 'libsdl2-mixer-2.*')
  bullet_src=$(fetch bullet "$BULLET_VERSION" 'bullet-3.*')
  imgui_src=$(fetch imgui "$IMGUI_VERSION" 'imgui-1.*')

  echo "build-web: SDL2"
  em_cmake "$sdl_src" "$cache/work/sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF -DSDL2_DISABLE_SDL2MAIN=ON

  echo "build-web: SDL2_mixer (WAVE only)"
  em_cmake "$mixer_src" "$cache/work/mixer" -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_INSTALL=ON -DSDL2MIXER_DEPS_SHARED=OFF

  echo "build-web: Bullet (Bullet2 libraries)"
  em_cmake "$bullet_src" "$cache/work/bullet" -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_PYBULLET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF \
    -DINSTALL_LIBS=ON -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_GLUT=OFF \
    -DBULLET2_MULTITHREADING=OFF

  echo "build-web: Dear ImGui (SDL and OpenGL ES 3 backends)"
  cp "$root/scripts/web/imgui-CMakeLists.txt" "$imgui_src/CMakeLists.txt"
  em_cmake "$imgui_src" "$cache/work/imgui" -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
    -DSPLASH_IMGUI_GL_STATE="$root/engine/ui/web/imgui_gl_state.h"

  touch "$prefix/done"
  rm -rf "$cache/work"
fi

# --- the navigation module and the test driver (npm) ------------------------------------------
node_dir="$cache/node"
if [ ! -f "$node_dir/.installed-$(sha1sum "$root/scripts/web/package.json" | cut -c1-12)" ]; then
  echo "build-web: npm packages"
  rm -rf "$node_dir"
  mkdir -p "$node_dir"
  cp "$root/scripts/web/package.json" "$node_dir/"
  (cd "$node_dir" && npm install --no-audit --no-fund --loglevel=error > /dev/null)
  touch "$node_dir/.installed-$(sha1sum "$root/scripts/web/package.json" | cut -c1-12)"
fi

# --- the game ---------------------------------------------------------------------------------
echo "build-web: the game into $out"
mkdir -p "$out"
emcmake cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSPLASH_WEB=ON \
  -DSPLASH_WEB_PREFIX="$prefix" -DSPLASH_WEB_NODE_MODULES="$node_dir/node_modules" \
  -DSPLASH_BUILD_TESTS=OFF -DSPLASH_BUILD_BENCH=OFF -DCMAKE_CROSSCOMPILING_EMULATOR="node;--no-experimental-fetch" \
  -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache > "$out/configure.log" 2>&1 ||
  { tail -n 40 "$out/configure.log"; exit 1; }
cmake --build "$out" -j "$jobs" || exit 1

# --- the page folder --------------------------------------------------------------------------
# The icons are redrawn when the program or its data changed.
icons="$out/icons"
icon_key=$(cat "$out/index.wasm" "$out/index.data" | sha1sum | cut -c1-16)
if [ ! -f "$icons/.made-$icon_key" ]; then
  echo "build-web: the icons"
  rm -rf "$icons"
  SPLASH_WEB_CACHE="$cache" node "$root/scripts/web/render-icons.mjs" "$out" "$icons"
  touch "$icons/.made-$icon_key"
fi
python3 "$root/scripts/web/stage-page.py" "$out" "$out/page" --icons "$icons"
echo "build-web: done: $out/page/index.html"
