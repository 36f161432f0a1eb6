# Sourced by the other scripts; makes sure the Debian packages the build needs are installed.
# shellcheck shell=bash

# Everything the build, the tests and the game need. New dependencies go here.
# shellcheck disable=SC2034  # read by the scripts that source this file
HR_PACKAGES=(
    cmake g++ make pkg-config
    libglm-dev nlohmann-json3-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libbullet-dev libsdl2-dev libgles-dev libegl-dev libstb-dev zlib1g-dev
    libegl-mesa0 libgl1-mesa-dri
    fonts-dejavu-core python3-fonttools clang-format
)

# Only scripts/fuzz.sh needs these: libFuzzer and the sanitizer runtimes come with clang.
# shellcheck disable=SC2034
HR_FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev libfuzzer-14-dev)

# hr_ensure_packages PKG...: installs the missing ones when root; otherwise prints the command
# that would and exits 1, because building without them only fails later and less clearly.
hr_ensure_packages() {
    if ! command -v dpkg-query >/dev/null 2>&1; then
        echo "warning: not a Debian system; cannot check for: $*" >&2
        return 0
    fi
    local missing=() pkg
    for pkg in "$@"; do
        if [[ "$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null)" != "install ok installed" ]]; then
            missing+=("$pkg")
        fi
    done
    if ((${#missing[@]} == 0)); then
        return 0
    fi
    if ((EUID == 0)); then
        if [[ -z "${HR_APT_UPDATED:-}" ]]; then
            apt-get update
            export HR_APT_UPDATED=1
        fi
        DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
    else
        echo "missing packages; install them with:" >&2
        echo "sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
}
