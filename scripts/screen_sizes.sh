#!/usr/bin/env bash
# Checks that a drawn run does what a headless run does, whatever the screen's size: for each seed
# and size, the built-in player plays T seconds drawn offscreen at that size (Mesa, with a
# screenshot at T) and T seconds headless at the default 1080x1920, and the two events files must
# be equal line for line. Slow (every frame is drawn in software), so it is not part of the tests.
#
#   scripts/screen_sizes.sh [-t SECONDS] [-s "SEED..."] [-z "WxH..."]
#
# Uses build/hammer-run as it is; build it first (scripts/build.sh). Exit status 1 if any pair
# differs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

seconds=20
seeds="1 2 3"
sizes="540x960 360x640 960x540"
while getopts "t:s:z:" opt; do
    case "$opt" in
        t) seconds="$OPTARG" ;;
        s) seeds="$OPTARG" ;;
        z) sizes="$OPTARG" ;;
        *)
            echo "usage: scripts/screen_sizes.sh [-t SECONDS] [-s \"SEED...\"] [-z \"WxH...\"]" >&2
            exit 2
            ;;
    esac
done

game="$root/build/hammer-run"
if [[ ! -x "$game" ]]; then
    echo "screen_sizes.sh: no $game; run scripts/build.sh first" >&2
    exit 2
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$root"
export SDL_VIDEODRIVER=offscreen

failed=0
for seed in $seeds; do
    headless="$work/headless-$seed.jsonl"
    "$game" --headless --autoplay --seed "$seed" --seconds "$seconds" --events "$headless" \
        --data-dir "$work/data-headless-$seed" >/dev/null
    for size in $sizes; do
        drawn="$work/drawn-$seed-$size.jsonl"
        started=$SECONDS
        if ! "$game" --autoplay --seed "$seed" --screen "$size" \
            --screenshot "$work/shot-$seed-$size.png@$seconds" --events "$drawn" \
            --data-dir "$work/data-$seed-$size" >/dev/null 2>"$work/err"; then
            echo "seed $seed $size: the drawn run failed: $(head -n 1 "$work/err")"
            failed=1
            continue
        fi
        lines=$(wc -l <"$headless")
        if cmp -s "$headless" "$drawn"; then
            echo "seed $seed $size: same $lines events as headless ($((SECONDS - started)) s)"
        else
            echo "seed $seed $size: DIFFERENT from headless; first difference:"
            diff "$headless" "$drawn" | head -n 4
            failed=1
        fi
    done
done
exit "$failed"
