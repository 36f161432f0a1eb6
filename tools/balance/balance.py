#!/usr/bin/python3
"""The balance lab: plays seeded levels of hammer-run with every built-in policy on all cores
and writes DIR/levels.csv and DIR/report.html; `check` is the level check CI runs.

  balance.py run --bin BIN [--levels N] [--seeds S] [--jobs J] [--out DIR] [--policies P,..]
  balance.py check --bin BIN [--seeds S] [--levels N] [--jobs J] [--overlay DIR]
  balance.py report --out DIR    (draws DIR/report.html again from DIR/levels.csv)
"""

import argparse
import os
import re
import shutil
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from level_rows import csv_text, read_csv  # noqa: E402
from play_runs import Run, content_with, play_all  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SHIPPED_CONTENT = os.path.join(ROOT, "content")
POLICIES = ("better", "worse", "random", "person")

# A layout passes the check when the person-like policy wins it in at least this share of the
# seeds (any of its plays in the seed's levels). Layouts 1 to 3 are never lost; the saw layout is
# lost whenever the runner crosses a pad whose blade breaks on the road, about half the plays of
# every policy, yet within 8 levels 45 of 50 seeds win it at least once (the 10,000-level run in
# the README). Two thirds leaves room for that over a handful of seeds and still fails a layout
# that a person wins only rarely in the retries its seed's levels leave, or never.
WIN_SHARE = 2 / 3
# No level may take longer than this many times its layout's median game time.
SLOWEST_TO_MEDIAN = 2.0


def shipped_layouts(content):
    numbers = [int(m.group(1)) for name in os.listdir(content)
               if (m := re.fullmatch(r"Level(\d+)\.json", name))]
    return sorted(numbers)


def cpu_count():
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:
        return os.cpu_count() or 1


def progress_bar(total, unit):
    """A tqdm bar on a terminal, or a plain line per tenth elsewhere (CI logs)."""
    try:
        from tqdm import tqdm
        if sys.stderr.isatty():
            bar = tqdm(total=total, unit=unit, smoothing=0.05)
            return bar.update, bar.close
    except ImportError:
        pass
    done = [0]

    def update(n):
        before = done[0] * 10 // max(1, total)
        done[0] += n
        if done[0] * 10 // max(1, total) != before or done[0] == total:
            print(f"balance: {done[0]}/{total} {unit}", file=sys.stderr)

    return update, lambda: None


def play(args, policies, content):
    runs = [Run(seed, policy, args.levels)
            for seed in range(args.first_seed, args.first_seed + args.seeds)
            for policy in policies]
    update, close = progress_bar(len(runs) * args.levels, "levels")
    started = time.monotonic()
    play_all(args.bin, runs, args.jobs, content, lambda run: update(args.levels))
    close()
    return runs, time.monotonic() - started


def problems_of(runs):
    return [f"{run.policy} seed {run.seed}: {run.problem}" for run in runs if run.problem]


def run_lab(args):
    policies = [p for p in args.policies.split(",") if p]
    unknown = [p for p in policies if p not in POLICIES]
    if unknown:
        sys.exit(f"balance: unknown policy {unknown[0]} (one of {', '.join(POLICIES)})")
    os.makedirs(args.out, exist_ok=True)
    runs, wall = play(args, policies, SHIPPED_CONTENT)
    rows = [row for run in runs for row in run.rows]
    with open(os.path.join(args.out, "levels.csv"), "w") as f:
        f.write(csv_text(rows, POLICIES))
    per_core = len(rows) / wall / args.jobs if wall > 0 else 0.0
    note = (f"{len(rows)} levels, {args.seeds} seeds from {args.first_seed}, policies "
            f"{', '.join(policies)}, {args.levels} levels per profile; {wall:.0f} s wall on "
            f"{args.jobs} jobs: {len(rows) / wall:.1f} levels/s, {per_core:.2f} per job.")
    with open(os.path.join(args.out, "note.txt"), "w") as f:
        f.write(note + "\n")
    if not args.no_report:
        import report
        report.write(args.out, rows, policies, note)
    print(f"balance: {note}")
    print(f"balance: wrote {os.path.join(args.out, 'levels.csv')}"
          + ("" if args.no_report else f" and {os.path.join(args.out, 'report.html')}"))
    for line in problems_of(runs):
        print(f"balance: {line}", file=sys.stderr)
    return 1 if problems_of(runs) else 0


def redraw(args):
    with open(os.path.join(args.out, "levels.csv")) as f:
        rows = read_csv(f)
    policies = [p for p in POLICIES if any(r["policy"] == p for r in rows)]
    note = args.note
    if not note and os.path.exists(os.path.join(args.out, "note.txt")):
        with open(os.path.join(args.out, "note.txt")) as f:
            note = f.read().strip()
    import report
    report.write(args.out, rows, policies, note)
    print(f"balance: wrote {os.path.join(args.out, 'report.html')} from {len(rows)} levels")
    return 0


def check_levels(runs, layouts):
    """The check's complaints about a set of person-like runs, one line each."""
    complaints = problems_of(runs)
    seeds = sorted({run.seed for run in runs})
    rows = [row for run in runs for row in run.rows]
    for layout in layouts:
        won = {r["seed"] for r in rows if r["layout"] == layout and r["won"]}
        if len(won) < WIN_SHARE * len(seeds):
            complaints.append(f"layout {layout} won in {len(won)} of {len(seeds)} seeds "
                              f"(at least {WIN_SHARE:.0%} wanted)")
        times = [r["game_seconds"] for r in rows if r["layout"] == layout]
        if times:
            median = statistics.median(times)
            for r in rows:
                if r["layout"] == layout and r["game_seconds"] > SLOWEST_TO_MEDIAN * median:
                    complaints.append(
                        f"layout {layout}: seed {r['seed']} level {r['level']} took "
                        f"{r['game_seconds']:.1f} s, over {SLOWEST_TO_MEDIAN:g} x its median "
                        f"{median:.1f} s")
    return complaints


def run_check(args):
    content, scratch = SHIPPED_CONTENT, None
    if args.overlay:
        scratch, content = content_with(args.overlay, SHIPPED_CONTENT)
    try:
        layouts = shipped_layouts(content)
        runs, wall = play(args, ["person"], content)
    finally:
        if scratch:
            shutil.rmtree(scratch, ignore_errors=True)
    complaints = check_levels(runs, layouts)
    played = sum(len(run.rows) for run in runs)
    for line in complaints:
        print(f"balance check: FAIL {line}")
    if complaints:
        return 1
    print(f"balance check: ok: layouts {', '.join(map(str, layouts))} each won in at least "
          f"{WIN_SHARE:.0%} of {args.seeds} seeds, {played} levels in {wall:.0f} s")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="mode", required=True)
    for mode, levels, seeds in (("run", 50, 50), ("check", 8, 6)):
        p = sub.add_parser(mode)
        p.add_argument("--bin", required=True, help="the hammer-run to play")
        p.add_argument("--levels", type=int, default=levels, help="levels per profile")
        p.add_argument("--seeds", type=int, default=seeds, help="how many seeds")
        p.add_argument("--first-seed", type=int, default=1)
        p.add_argument("--jobs", type=int, default=cpu_count(), help="games at a time")
    sub.choices["run"].add_argument("--out", default="balance-out", help="folder for the report")
    sub.choices["run"].add_argument("--policies", default=",".join(POLICIES))
    sub.choices["run"].add_argument("--no-report", action="store_true",
                                    help="write levels.csv only")
    sub.choices["check"].add_argument(
        "--overlay", help="a folder of content files laid over the shipped ones (a fixture)")
    redrawn = sub.add_parser("report")
    redrawn.add_argument("--out", default="balance-out", help="folder holding levels.csv")
    redrawn.add_argument("--note", default="",
                         help="a line under the report's title (default: the run's own)")
    args = parser.parse_args()
    if args.mode == "report":
        return redraw(args)
    if args.levels < 1 or args.seeds < 1 or args.jobs < 1:
        parser.error("--levels, --seeds and --jobs must be at least 1")
    args.bin = os.path.abspath(args.bin)
    return run_lab(args) if args.mode == "run" else run_check(args)


if __name__ == "__main__":
    sys.exit(main())
