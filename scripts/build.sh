#!/usr/bin/env bash
# Builds the game, tests and benchmarks into build/, or with --sanitize into build-sanitize/
# (AddressSanitizer + UndefinedBehaviorSanitizer, no benchmarks). Warnings are errors on CI.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

sanitize=0
for arg in "$@"; do
    case "$arg" in
        --sanitize) sanitize=1 ;;
        *)
            echo "usage: scripts/build.sh [--sanitize]" >&2
            exit 2
            ;;
    esac
done

# shellcheck source=scripts/deps.sh
source "$root/scripts/deps.sh"
hr_ensure_packages "${HR_PACKAGES[@]}"

if ((sanitize)); then
    build_dir="$root/build-sanitize"
    options=(-DHR_SANITIZE=ON -DHR_BENCH=OFF)
else
    build_dir="$root/build"
    options=(-DHR_SANITIZE=OFF)
fi
# Said explicitly either way, so a local build after a CI run in the same folder is not stuck
# with the cached setting.
if [[ -n "${CI:-}" ]]; then
    # Line tables are all CI needs of debug info (the sanitizers' stack traces name file and
    # line); full -g makes every object three times larger and the build a quarter slower.
    # The sanitizer build is compiled at -O1: under the sanitizers that compiles a quarter to a
    # third faster, which on two cores is worth more than the tests' few extra seconds.
    level=-O2
    ((sanitize)) && level=-O1
    options+=(-DHR_WERROR=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$level -g1 -DNDEBUG"
        "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$level -g1 -DNDEBUG")
else
    options+=(-DHR_WERROR=OFF "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g -DNDEBUG"
        "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g -DNDEBUG")
fi

cmake -S "$root" -B "$build_dir" "${options[@]}"
cmake --build "$build_dir" -j"$(nproc)"
