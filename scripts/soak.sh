#!/usr/bin/env bash
# Plays many levels in one long process per autoplay policy (better, worse, random), each on a
# fresh data folder, and fails on a crash, a hang, fewer levels than asked, a sanitizer report or
# memory that keeps growing. Too slow for CI; run it by hand after changes to scene loading,
# pooling or anything a level leaves behind.
#
# usage: scripts/soak.sh [--levels N | N] [--sanitize] [--seed S] [--stall SECONDS] [--no-build]
#   --levels N    levels per policy (default 200)
#   --sanitize    play the ASan/UBSan build (build-sanitize/) instead of build/
#   --seed S      seed of every run (default 1), so a failure replays with the same flags
#   --stall S     wall-clock seconds without a finished level before a run counts as hung and is
#                 killed (default 120; a level takes well under a second in the release build)
#   --no-build    play the binary as it is instead of running scripts/build.sh first
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

levels=200 sanitize=0 seed=1 stall=120 build=1
while (($#)); do
    case "$1" in
        --levels) levels=${2:?--levels needs a number}; shift ;;
        --levels=*) levels=${1#*=} ;;
        --seed) seed=${2:?--seed needs a number}; shift ;;
        --seed=*) seed=${1#*=} ;;
        --stall) stall=${2:?--stall needs seconds}; shift ;;
        --stall=*) stall=${1#*=} ;;
        --sanitize) sanitize=1 ;;
        --no-build) build=0 ;;
        [0-9]*) levels=$1 ;;
        *) sed -n 's/^# \{0,1\}//; 7,13p' "${BASH_SOURCE[0]}" >&2; exit 2 ;;
    esac
    shift
done
for number in "$levels" "$seed" "$stall"; do
    [[ "$number" =~ ^[0-9]+$ ]] || { echo "soak: not a number: $number" >&2; exit 2; }
done
((levels > 0 && stall > 0)) || { echo "soak: --levels and --stall must be positive" >&2; exit 2; }

build_dir="$root/build"
if ((sanitize)); then
    build_dir="$root/build-sanitize"
    # As .ci/run and scripts/test.sh run the tests, so the soak reports what CI would.
    export ASAN_OPTIONS="detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
    export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fi
if ((build)); then
    if ((sanitize)); then "$root/scripts/build.sh" --sanitize; else "$root/scripts/build.sh"; fi
fi
bin="$build_dir/hammer-run"
[[ -x "$bin" ]] || { echo "soak: no $bin; build it with scripts/build.sh" >&2; exit 2; }

# memory_of PID: "VmRSS<TAB>VmHWM" in kB, or "-<TAB>-" once the process is gone.
memory_of() {
    local key value rest rss=- hwm=-
    {
        while read -r key value rest; do
            case "$key" in
                VmRSS:) rss=$value ;;
                VmHWM:) hwm=$value ;;
            esac
        done <"/proc/$1/status"
    } 2>/dev/null || true
    printf '%s\t%s' "$rss" "$hwm"
}

# stamp_levels PIDFILE: prefixes each line the game prints (one per finished level) with the
# wall time and the process's memory at that moment, which ties every memory sample to a level.
stamp_levels() {
    local pid="" line
    while IFS= read -r line; do
        [[ -n "$pid" ]] || pid=$(cat "$1" 2>/dev/null || true)
        printf '%s\t%s\t%s\n' "$EPOCHREALTIME" "$(memory_of "${pid:-0}")" "$line"
    done
}

# play POLICY DIR: one run of $levels levels. Leaves in DIR the game's events.jsonl and
# stderr.txt, levels.tsv (see stamp_levels), start (wall time), rc (exit status) and, when the
# watchdog had to kill the run, stalled.
play() {
    local policy=$1 dir=$2
    mkdir -p "$dir/data"
    echo "$EPOCHREALTIME" >"$dir/start"
    (
        cd "$root"
        "$bin" --headless --autoplay="$policy" --levels "$levels" --seed "$seed" \
            --events "$dir/events.jsonl" --data-dir "$dir/data" 2>"$dir/stderr.txt" &
        echo $! >"$dir/pid"
        rc=0
        wait $! || rc=$?
        echo "$rc" >"$dir/rc"
    ) | stamp_levels "$dir/pid" >"$dir/levels.tsv" &
    local stamper=$! seen=0 progress_at=$SECONDS lines
    # A level that never ends would hold the script for up to 300 s of game time per level asked,
    # and one stuck inside a frame forever; only wall-clock progress catches both.
    while kill -0 "$stamper" 2>/dev/null; do
        sleep 0.2
        lines=$(wc -l <"$dir/levels.tsv")
        if ((lines != seen)); then
            seen=$lines progress_at=$SECONDS
        elif ((SECONDS - progress_at >= stall)) && [[ ! -e "$dir/stalled" ]]; then
            echo "$stall" >"$dir/stalled"
            kill -KILL "$(cat "$dir/pid")" 2>/dev/null || true
        fi
    done
    wait "$stamper" || true
}

# report POLICY DIR: prints the policy's row of the table; on a failure also prints one line
# saying why on stderr and returns 1.
report() {
    python3 - "$1" "$2" "$levels" "$seed" <<'PY'
import json, os, signal, statistics, sys

policy, folder, asked, seed = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
MAX_GAME_SECONDS = 300.0
# Memory may end at most GROWTH_SHARE + GROWTH_MB above where it stood after the first tenth of
# the levels. The first tenth is left out because pools, caches and the allocator's arenas fill
# up while every layout is loaded for the first time. Between levels glibc's heap keeps or
# returns freed pages as fragmentation allows, so RSS moves by a few MB either way; the two
# allowances sit above that noise, yet a leak of 10 KB a level still breaks them over 2,000
# levels. Each end is the median of a window of levels, so one level's peak cannot decide.
GROWTH_SHARE, GROWTH_MB = 0.10, 8.0


def read(name, default=""):
    try:
        with open(os.path.join(folder, name), errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return default


def mb(kb):
    return kb / 1024.0


levels = []  # (wall time, rss kB, hwm kB) per finished level
for line in read("levels.tsv").splitlines():
    wall, rss, hwm, text = line.split("\t", 3)
    if text.startswith("level "):
        levels.append((float(wall), rss, hwm))
starts, last_t = [], 0.0
for line in read("events.jsonl").splitlines():
    try:
        event = json.loads(line)
    except ValueError:
        continue  # a run killed mid-line
    last_t = event.get("t", last_t)
    if event.get("type") == "level_started":
        starts.append(event["t"])
game = [b - a for a, b in zip(starts, starts[1:] + [last_t])]
walls = [b - a for a, b in zip([float(read("start", "0"))] + [w for w, _, _ in levels], [w for w, _, _ in levels])]
samples = [(i + 1, int(r)) for i, (_, r, _) in enumerate(levels) if r != "-"]
peaks = [int(h) for _, _, h in levels if h != "-"]


def window_rss(first, count):
    chosen = [r for n, r in samples if first <= n < first + count]
    return statistics.median(chosen) if chosen else None


width = max(1, asked // 20)
base_at = max(1, asked // 10)
base = window_rss(base_at, width)
end = window_rss(len(levels) - width + 1, width)
limit = base * (1 + GROWTH_SHARE) + GROWTH_MB * 1024 if base else None


def fmt(value, unit="", scale=lambda v: v, spec=".1f"):
    return "-" if value is None else format(scale(value), spec) + unit


print(f"{policy:<7} {len(levels):>6} {fmt(statistics.median(walls) if walls else None, ' ms', lambda v: v * 1000, '.0f'):>9}"
      f" {fmt(statistics.median(game) if game else None, ' s'):>8} {fmt(max(game) if game else None, ' s'):>8}"
      f" {fmt(max(peaks) if peaks else None, ' MB', mb):>9} {fmt(base, ' MB', mb):>9} {fmt(end, ' MB', mb):>9}"
      f" {fmt(end - base if base and end else None, ' MB', mb, '+.1f'):>8}")

rc = int(read("rc", "-1").strip() or -1)
stderr = read("stderr.txt").splitlines()
level = len(levels) + 1  # the level being played when something went wrong
why = None
reports = [l for l in stderr if "ERROR: AddressSanitizer" in l or "runtime error:" in l or "LeakSanitizer" in l]
if reports:
    why = f"sanitizer report by level {min(level, asked)}: {reports[0].strip()}"
elif os.path.exists(os.path.join(folder, "stalled")):
    when = f" (it started at {starts[level - 1]:.1f} s of game time)" if level <= len(starts) else ""
    why = f"hang: level {level}{when} did not finish within {read('stalled').strip()} s of wall time; killed"
elif rc != 0:
    try:
        how = f"was killed by {signal.Signals(rc - 128).name}" if rc > 128 else f"exited with status {rc}"
    except ValueError:
        how = f"exited with status {rc}"
    last = next((l for l in reversed(stderr) if l.strip()), "")
    why = f"crash: hammer-run {how} during level {level}" + (f": {last.strip()}" if last else "")
elif game and max(game) > MAX_GAME_SECONDS:
    n = game.index(max(game)) + 1
    why = f"hang: level {n} took {max(game):.1f} s of game time (limit {MAX_GAME_SECONDS:.0f} s)"
elif len(levels) < asked:
    why = f"only {len(levels)} of {asked} levels played"
elif limit and end and end > limit:
    why = (f"memory growth: RSS {mb(base):.1f} MB at level {base_at} -> {mb(end):.1f} MB at the end"
           f" (limit {mb(limit):.1f} MB: +{GROWTH_SHARE:.0%} +{GROWTH_MB:.0f} MB)")
if why:
    print(f"soak: FAIL {policy} (seed {seed}): {why}", file=sys.stderr)
    sys.exit(1)
PY
}

out=$(mktemp -d "${TMPDIR:-/tmp}/hammer-run-soak.XXXXXX")
echo "soak: $levels levels per policy, seed $seed, $bin; logs in $out"
printf '%-7s %6s %9s %8s %8s %9s %9s %9s %8s\n' policy levels wall/lvl game/lvl 'game max' \
    'peak RSS' 'RSS @10%' 'RSS end' growth
failed=0
for policy in better worse random; do
    play "$policy" "$out/$policy"
    report "$policy" "$out/$policy" || failed=1
done
((failed == 0)) || exit 1
echo "soak: ok"
