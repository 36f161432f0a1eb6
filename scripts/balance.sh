#!/usr/bin/env bash
# The balance lab (tools/balance): plays seeded levels with every built-in policy on all cores
# and writes DIR/levels.csv and DIR/report.html; --check is the level check CI runs.
#
# usage: scripts/balance.sh [--levels N] [--seeds S] [--jobs J] [--out DIR] [--no-build] [...]
#        scripts/balance.sh --check [--seeds S] [--levels N] [--jobs J] [--overlay DIR] [--no-build]
#   --levels N    levels of a fresh profile per seed and policy (default 50; --check 8)
#   --seeds S     seeds 1 to S (default 50; --check 6); --first-seed F starts elsewhere
#   --jobs J      games at a time (default: every core this process may use)
#   --out DIR     folder for levels.csv, report.html and its charts (default balance-out)
#   --policies P  comma-separated, of better,worse,random,person (default all four)
#   --check       play the person-like policy and fail on a layout it cannot win, a level that
#                 takes over twice its layout's median time, a crash or a hang
#   --overlay DIR with --check: content files laid over the shipped ones (a broken fixture)
#   --no-build    play build/hammer-run as it is instead of running scripts/build.sh first
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

mode=run build=1 args=()
while (($#)); do
    case "$1" in
        --check) mode=check ;;
        --no-build) build=0 ;;
        -h | --help) sed -n 's/^# \{0,1\}//; 5,17p' "${BASH_SOURCE[0]}"; exit 0 ;;
        *) args+=("$1") ;;
    esac
    shift
done

# Debian's python3 (another may be first on PATH) with Debian's plotting and progress-bar
# packages; the check draws nothing and needs neither.
python=/usr/bin/python3
if [[ "$mode" == run ]]; then
    # shellcheck source=scripts/deps.sh
    source "$root/scripts/deps.sh"
    hr_ensure_packages python3 python3-matplotlib python3-tqdm
fi
if ((build)); then
    "$root/scripts/build.sh" >&2
fi
bin="$root/build/hammer-run"
[[ -x "$bin" ]] || { echo "balance: no $bin; build it with scripts/build.sh" >&2; exit 2; }
exec "$python" "$root/tools/balance/balance.py" "$mode" --bin "$bin" "${args[@]}"
