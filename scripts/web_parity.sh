#!/usr/bin/env bash
# The browser build must play exactly as the native one: its node program's events files for
# seeds 1, 2 and 3 must equal the native program's byte for byte, and its float texts (its
# standard library has no to_chars of its own) the native ones. Needs build/ (scripts/build.sh)
# and build-web/ (scripts/web.sh).
#   scripts/web_parity.sh [LEVELS]    levels per seed, 2 unless given
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
levels="${1:-2}"
native="$root/build/hammer-run"
node_game="$root/build-web/node/hammer-run.js"
for program in "$native" "$node_game" "$root/build/tools/float_text/float_text" \
    "$root/build-web/node/float_text.js"; do
    if [[ ! -f "$program" ]]; then
        echo "missing $program: run scripts/build.sh and scripts/web.sh first" >&2
        exit 1
    fi
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0

"$root/build/tools/float_text/float_text" >"$work/float-native.txt"
node "$root/build-web/node/float_text.js" >"$work/float-node.txt"
if cmp -s "$work/float-native.txt" "$work/float-node.txt"; then
    echo "float texts: same ($(wc -l <"$work/float-native.txt") values)"
else
    echo "float texts differ (native < > node):" >&2
    diff "$work/float-native.txt" "$work/float-node.txt" | head -n 20 >&2
    failed=1
fi

cd "$root"
pids=()
for seed in 1 2 3; do
    mkdir -p "$work/native-$seed" "$work/node-$seed"
    "$native" --headless --autoplay --levels "$levels" --seed "$seed" \
        --events "$work/native-$seed.jsonl" --data-dir "$work/native-$seed" >/dev/null &
    pids+=($!)
    node "$node_game" --headless --autoplay --levels "$levels" --seed "$seed" \
        --events "$work/node-$seed.jsonl" --data-dir "$work/node-$seed" >/dev/null &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
done
for seed in 1 2 3; do
    if cmp "$work/native-$seed.jsonl" "$work/node-$seed.jsonl"; then
        echo "seed $seed: same events ($(wc -l <"$work/native-$seed.jsonl") lines)"
    else
        failed=1
    fi
done
exit "$failed"
