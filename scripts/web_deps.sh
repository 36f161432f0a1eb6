# Sourced by web.sh: the browser build's Debian packages and its libraries built from Debian's
# sources with emscripten. emscripten's own ports download at build time, which fails offline,
# and would not be the SDL2 the native build runs on.
# shellcheck shell=bash

# shellcheck disable=SC2034  # read by web.sh
HR_WEB_PACKAGES=(
    emscripten node-acorn dpkg-dev python3 cmake make
    libglm-dev nlohmann-json3-dev libstb-dev
)

# hr_web_apt DEPS_DIR ARGS...: apt-get over a private deb-src list, so the system's sources, lists
# and their update times stay as they are.
hr_web_apt() {
    local apt_dir="$1/apt"
    shift
    apt-get -o Dir::Etc::SourceList="$apt_dir/sources.list" \
        -o Dir::Etc::SourceParts="$apt_dir/sources.list.d" \
        -o Dir::State::Lists="$apt_dir/lists" \
        -o Dir::Cache="$apt_dir/cache" "$@"
}

# hr_web_fetch_sources DEPS_DIR: the unpacked bullet and libsdl2 sources in DEPS_DIR/src/.
hr_web_fetch_sources() {
    local deps_dir="$1" src="$1/src" apt_dir="$1/apt"
    if [[ -f "$src/.fetched" ]]; then
        return 0
    fi
    mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" \
        "$src"
    local suite
    # shellcheck source=/dev/null
    suite="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
    echo "deb-src http://deb.debian.org/debian $suite main" >"$apt_dir/sources.list"
    hr_web_apt "$deps_dir" update
    (cd "$src" && rm -rf bullet* libsdl2* && hr_web_apt "$deps_dir" source bullet libsdl2)
    touch "$src/.fetched"
}

# The unpacked source folder of a package: DEPS_DIR/src/NAME-VERSION.
hr_web_source_dir() {
    local dir
    for dir in "$1/src/$2"-*/; do
        [[ -d "$dir" ]] && echo "${dir%/}" && return 0
    done
    echo "no unpacked $2 source in $1/src" >&2
    return 1
}

# hr_web_build_bullet DEPS_DIR JOBS: LinearMath, BulletCollision and BulletDynamics into
# DEPS_DIR/prefix. Single precision, as Debian's libbullet-dev (its pkg-config flags say no
# BT_USE_DOUBLE_PRECISION): the same seed must give the same run in the browser as natively.
hr_web_build_bullet() {
    local deps_dir="$1" jobs="$2" stamp="$1/prefix/.bullet-built"
    if [[ -f "$stamp" ]]; then
        return 0
    fi
    local source
    source="$(hr_web_source_dir "$deps_dir" bullet)"
    emcmake cmake -S "$source" -B "$deps_dir/bullet-build" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$deps_dir/prefix" -DUSE_DOUBLE_PRECISION=OFF \
        -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF -DUSE_GLUT=OFF -DBUILD_EGL=OFF \
        -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
        -DBUILD_BULLET2_DEMOS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON \
        -DBUILD_SHARED_LIBS=OFF
    cmake --build "$deps_dir/bullet-build" -j"$jobs" --target LinearMath BulletCollision \
        BulletDynamics
    mkdir -p "$deps_dir/prefix/lib" "$deps_dir/prefix/include/bullet"
    local lib
    for lib in LinearMath BulletCollision BulletDynamics; do
        cp "$(find "$deps_dir/bullet-build/src/$lib" -name "lib$lib*.a" | head -n 1)" \
            "$deps_dir/prefix/lib/lib$lib.a"
    done
    (cd "$source/src" && find . -name '*.h' -exec cp --parents {} "$deps_dir/prefix/include/bullet/" \;)
    touch "$stamp"
}

# hr_web_build_sdl2 DEPS_DIR JOBS: SDL2 with emscripten's video and audio backends, no threads
# (the page runs one step per animation frame on the main thread), into DEPS_DIR/prefix.
hr_web_build_sdl2() {
    local deps_dir="$1" jobs="$2" stamp="$1/prefix/.sdl2-built"
    if [[ -f "$stamp" ]]; then
        return 0
    fi
    local source checks=()
    source="$(hr_web_source_dir "$deps_dir" libsdl2)"
    # The configure checks' answers for the toolchain and SDL2 they were taken with (see the file).
    if [[ "$(basename "$source")" == libsdl2-2.26.5* ]] &&
        emcc --version | head -n 1 | grep -q ' 3\.1\.6 '; then
        checks=(-C "$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/cmake/web_sdl2_checks.cmake")
    fi
    emcmake cmake "${checks[@]}" -S "$source" -B "$deps_dir/sdl2-build" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$deps_dir/prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON \
        -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_AUDIO=ON -DSDL_PTHREADS=OFF
    cmake --build "$deps_dir/sdl2-build" -j"$jobs"
    cmake --install "$deps_dir/sdl2-build"
    touch "$stamp"
}
