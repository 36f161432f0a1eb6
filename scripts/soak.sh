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
#                 killed (default 120; a level takes about 0.1 s, 0.5 s under the sanitizers)
#   --no-build    play the binary as it is instead of running scripts/build.sh first
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

usage() { sed -n 's/^# \{0,1\}//; 7,13p' "${BASH_SOURCE[0]}"; }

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
        -h | --help) usage; exit 0 ;;
        [0-9]*) levels=$1 ;;
        *) usage >&2; exit 2 ;;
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
    ) 2>/dev/null | stamp_levels "$dir/pid" >"$dir/levels.tsv" &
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
    python3 - "$1" "$2" "$levels" "$seed" "$sanitize" <<'PY'
import json, os, signal, statistics, sys

policy, folder, seed = sys.argv[1], sys.argv[2], sys.argv[4]
asked, sanitized = int(sys.argv[3]), sys.argv[5] == "1"
MAX_GAME_SECONDS = 300
# Memory may end at most GROWTH_SHARE + GROWTH_MB above where it stood after a warm-up of the
# first tenth of the levels, and at least WARM_UP_LEVELS. During the warm-up pools, caches and
# the allocator's arenas fill as each layout is loaded for the first time, and in the sanitizer
# build so does ASan's quarantine of freed blocks: RSS there climbs from ~140 to ~450-500 MB over
# 20 to 40 levels, then creeps by 4-8% over the next 150 as the quarantine turns over (with
# quarantine_size_mb=0 it stays at 104-107 MB). In the release build RSS moves by about 0.5 MB
# (2.5%) from level to level with heap fragmentation, and not at all over 2,000 levels. The share
# is four times that noise in the release build and 2.5 times the creep under ASan; the MBs cover
# the page-level jitter of a small heap. A leak of 4 KB a level still breaks the release limit
# over 2,000 levels. Each side is the median over 5% of the levels, so one level's peak cannot
# decide. A reachable pile that grows slowly shows best in a long release run; memory nothing
# points to any more LeakSanitizer reports at exit.
GROWTH_SHARE, GROWTH_MB, WARM_UP_LEVELS = (0.20 if sanitized else 0.10), 4.0, 50


def read(name, default=""):
    try:
        with open(os.path.join(folder, name), errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return default


def median(values):
    return statistics.median(values) if values else None


def number(text):
    return None if text == "-" else int(text)


def cell(value, fmt, unit, scale=1.0):
    return "-" if value is None else format(value * scale, fmt) + unit


finished = []  # (wall time, VmRSS kB or None, VmHWM kB or None) per finished level
for line in read("levels.tsv").splitlines():
    wall, rss, hwm, text = line.split("\t", 3)
    if text.startswith("level "):
        finished.append((float(wall), number(rss), number(hwm)))
starts, last_t = [], 0.0  # game time of each level_started, and of the last event
for line in read("events.jsonl").splitlines():
    try:
        event = json.loads(line)
    except ValueError:
        continue  # the line a killed run was writing
    last_t = event.get("t", last_t)
    if event.get("type") == "level_started":
        starts.append(event["t"])
game = [b - a for a, b in zip(starts, starts[1:] + [last_t])]
ends = [wall for wall, _, _ in finished]
walls = [b - a for a, b in zip([float(read("start", "0"))] + ends, ends)]
peak = max((hwm for _, _, hwm in finished if hwm), default=None)


def rss_over(first, count):
    """Median VmRSS over levels first .. first + count - 1 (numbered from 1)."""
    chosen = finished[first - 1 : first - 1 + count]
    return median([rss for _, rss, _ in chosen if rss])


width = max(1, asked // 20)
base_at = max(WARM_UP_LEVELS, asked // 10) + 1
base = rss_over(base_at, width)
end = rss_over(max(1, len(finished) - width + 1), width)
limit = base * (1 + GROWTH_SHARE) + GROWTH_MB * 1024 if base else None

print(f"{policy:<7} {len(finished):>6} {cell(median(walls), '.0f', ' ms', 1000):>9}"
      f" {cell(median(game), '.1f', ' s'):>8} {cell(max(game, default=None), '.1f', ' s'):>8}"
      f" {cell(peak, '.1f', ' MB', 1 / 1024):>9} {cell(base, '.1f', ' MB', 1 / 1024):>9}"
      f" {cell(end, '.1f', ' MB', 1 / 1024):>9}"
      f" {cell(end - base if base and end else None, '+.1f', ' MB', 1 / 1024):>8}")

rc = int(read("rc").strip() or -1)
stderr = [line.strip() for line in read("stderr.txt").splitlines() if line.strip()]
level = len(finished) + 1  # the one being played when something went wrong
marks = ("ERROR: AddressSanitizer", "runtime error:", "LeakSanitizer")
reports = [line for line in stderr if any(mark in line for mark in marks)]
why = None
if reports:
    where = "at exit" if len(finished) >= asked else f"in level {level}"
    why = f"sanitizer report {where}: {reports[0]}"
elif os.path.exists(os.path.join(folder, "stalled")):
    why = f"hang: level {level} did not end within {read('stalled').strip()} s of wall time"
    if level <= len(starts):
        why += f" (it started at {starts[level - 1]:.1f} s of game time)"
elif rc != 0:
    how = f"exited with status {rc}"
    if rc > 128 and rc - 128 in signal.valid_signals():
        how = f"was killed by {signal.Signals(rc - 128).name}"
    why = f"crash: hammer-run {how} in level {level}" + (f": {stderr[-1]}" if stderr else "")
elif game and max(game) > MAX_GAME_SECONDS:
    worst = game.index(max(game)) + 1
    why = f"hang: level {worst} took {max(game):.1f} s of game time (limit {MAX_GAME_SECONDS} s)"
elif len(finished) < asked:
    why = f"only {len(finished)} of {asked} levels played"
elif limit and end and end > limit:
    why = (f"memory growth: RSS {base / 1024:.1f} MB at level {base_at} -> {end / 1024:.1f} MB"
           f" at the end (limit {limit / 1024:.1f} MB: +{GROWTH_SHARE:.0%} +{GROWTH_MB:.0f} MB)")
if why:
    print(f"soak: FAIL {policy} (seed {seed}): {why}", file=sys.stderr)
    sys.exit(1)
PY
}

out=$(mktemp -d "${TMPDIR:-/tmp}/hammer-run-soak.XXXXXX")
echo "soak: $levels levels per policy, seed $seed, $bin; logs in $out"
printf '%-7s %6s %9s %8s %8s %9s %9s %9s %8s\n' policy levels wall/lvl game/lvl 'game max' \
    'peak RSS' 'RSS base' 'RSS end' growth
failed=0
for policy in better worse random; do
    play "$policy" "$out/$policy"
    report "$policy" "$out/$policy" || failed=1
done
((failed == 0)) || exit 1
echo "soak: ok"
