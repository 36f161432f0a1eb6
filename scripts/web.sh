#!/usr/bin/env bash
# The browser build: Bullet and SDL2 from Debian's source packages, built once with emscripten
# into build-web/deps/, then the game into build-web/, leaving a static folder any web server can
# serve in build-web/site/ and a node program of the same code in build-web/node/.
#   scripts/web.sh          build (dependencies only when their stamp is missing)
#   scripts/web.sh serve    serve build-web/site/ on 127.0.0.1 (PORT, default 8014)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$root/build-web"
deps_dir="$build_dir/deps"

# shellcheck source=scripts/deps.sh
source "$root/scripts/deps.sh"
# shellcheck source=scripts/web_deps.sh
source "$root/scripts/web_deps.sh"

# -O2 minifies the JavaScript with acorn, which Debian keeps in its own node module folder.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
jobs="${HR_WEB_JOBS:-$(nproc)}"

serve() {
    local site="$build_dir/site"
    if [[ ! -f "$site/index.html" ]]; then
        echo "no site yet: run scripts/web.sh first" >&2
        exit 1
    fi
    local port="${PORT:-8014}"
    echo "serving $site on http://127.0.0.1:$port/"
    exec python3 "$root/scripts/web_serve.py" --directory "$site" --port "$port"
}

build() {
    hr_ensure_packages "${HR_WEB_PACKAGES[@]}"
    hr_web_fetch_sources "$deps_dir"
    hr_web_build_bullet "$deps_dir" "$jobs"
    hr_web_build_sdl2 "$deps_dir" "$jobs"

    # Configured once: the build re-runs the configure itself when a CMake file changes, and a
    # configure each time would relink every program for nothing.
    if [[ ! -f "$build_dir/game/CMakeCache.txt" ]]; then
        emcmake cmake -S "$root" -B "$build_dir/game" -DCMAKE_BUILD_TYPE=Release \
            -DHR_WEB_DEPS="$deps_dir/prefix" \
            -DHR_WERROR="$([[ -n "${CI:-}" ]] && echo ON || echo OFF)"
    fi
    cmake --build "$build_dir/game" -j"$jobs"

    rm -rf "$build_dir/site" "$build_dir/node"
    mkdir -p "$build_dir/site" "$build_dir/node"
    cp "$root/web/index.html" "$build_dir/site/"
    cp "$build_dir/game/web/hammer-run.js" "$build_dir/game/web/hammer-run.wasm" \
        "$build_dir/game/web/hammer-run.data" "$build_dir/site/"
    cp "$build_dir/game/node/hammer-run.js" "$build_dir/game/node/hammer-run.wasm" \
        "$build_dir/node/"
    cp "$build_dir/game/node/float_text.js" "$build_dir/game/node/float_text.wasm" \
        "$build_dir/node/"
}

case "${1:-build}" in
    build) build ;;
    serve) serve ;;
    *)
        echo "usage: scripts/web.sh [build|serve]" >&2
        exit 2
        ;;
esac
