#!/usr/bin/env bash
# Builds the game and plays it from the repo's own content; extra arguments go to hammer-run.
# With no display, and unless --headless was asked for, a built-in player plays four levels and
# prints a line for each.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$root/scripts/build.sh"
cd "$root"

# Defaults come first: hammer-run keeps the last value of a flag, so the caller's flags win.
defaults=(--content content)
headless_asked=0
for arg in "$@"; do
    if [[ "$arg" == --headless ]]; then
        headless_asked=1
    fi
done
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]] && ((!headless_asked)); then
    echo "play.sh: no display; adding --headless --autoplay --levels 4" >&2
    defaults+=(--headless --autoplay --levels 4)
fi

exec "$root/build/hammer-run" "${defaults[@]}" "$@"
