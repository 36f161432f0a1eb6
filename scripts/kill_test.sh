#!/usr/bin/env bash
# Crash consistency of the player's profile: plays build/hammer-run headless on ONE data folder
# again and again and kills it with SIGKILL at chosen moments - right after the settlement panel
# opened (its "settle" line), right after gold was credited (a "gold" line), right after a start
# credited a reward the last kill left pending ("reward_recovered"), and at random times.
#
# After every run the settings file must parse as a flat object of integers, gold plus pending
# gold must never go down, and each write the events file reports must be in the file: every
# settlement total shown is either credited or still pending, and the next start credits what is
# pending. The last step starts the game once more and checks that the profile's gold is exactly
# what all the runs earned: the settlement totals shown plus the gold credited during play.
#
#   scripts/kill_test.sh [KILLS]      (default 300; needs build/hammer-run: scripts/build.sh)
#
# Environment: KILL_TEST_SEED (default 1) picks the moments, KILL_TEST_LEVELS (default 3) the
# levels each run asks for, KILL_TEST_KEEP=1 keeps the work folder, KILL_TEST_BINARY plays
# another build of the game.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
kills="${1:-300}"
if ! [[ "$kills" =~ ^[0-9]+$ ]]; then
    echo "usage: scripts/kill_test.sh [KILLS]" >&2
    exit 2
fi
binary="${KILL_TEST_BINARY:-$root/build/hammer-run}"
if [[ ! -x "$binary" ]]; then
    echo "kill_test.sh: $binary is missing; run scripts/build.sh first" >&2
    exit 2
fi
work="$(mktemp -d "${TMPDIR:-/tmp}/hr-kill-test.XXXXXX")"
# Kept when the test fails, for a look at the files it names.
trap 'status=$?; if ((status == 0)) && [[ "${KILL_TEST_KEEP:-0}" != 1 ]]; then rm -rf "$work"; fi' EXIT
cd "$root"

python3 - "$binary" "$work" "$kills" "${KILL_TEST_SEED:-1}" \
    "${KILL_TEST_LEVELS:-3}" <<'PY'
import json
import os
import random
import signal
import subprocess
import sys
import time

binary, work, kills_wanted, seed, levels = sys.argv[1], sys.argv[2], int(sys.argv[3]), \
    int(sys.argv[4]), int(sys.argv[5])
data = os.path.join(work, "data")
settings_path = os.path.join(data, "settings.json")
rng = random.Random(seed)
INT32 = (-2**31, 2**31 - 1)


class Failure(Exception):
    pass


def read_profile():
    """The settings file as a dict; {} before the first write. Raises Failure if damaged."""
    try:
        with open(settings_path, "rb") as f:
            raw = f.read()
    except FileNotFoundError:
        return {}
    try:
        doc = json.loads(raw)
    except ValueError as e:
        raise Failure(f"settings.json does not parse: {e}: {raw[:200]!r}")
    if not isinstance(doc, dict) or not all(
            isinstance(v, int) and not isinstance(v, bool) and INT32[0] <= v <= INT32[1]
            for v in doc.values()):
        raise Failure(f"settings.json is not a flat object of 32-bit integers: {doc}")
    return doc


def read_events(path):
    """Whole lines only: a kill can cut the last one short."""
    events = []
    try:
        with open(path, "rb") as f:
            raw = f.read()
    except FileNotFoundError:
        return events
    for line in raw.split(b"\n"):
        try:
            events.append(json.loads(line))
        except ValueError:
            pass
    return events


class Trigger:
    """Decides when to kill a run from what its events file shows."""

    def __init__(self, mode, nth, delay):
        self.mode, self.nth, self.delay = mode, nth, delay

    def due(self, new_lines, started):
        if self.mode == "random":
            return time.monotonic() - started >= self.delay
        wanted = {"settle": b'"type":"settle"', "gold": b'"type":"gold"',
                  "recovered": b'"type":"reward_recovered"'}[self.mode]
        for line in new_lines:
            if wanted in line and line.endswith(b"\n"):
                self.nth -= 1
                if self.nth <= 0:
                    return True
        return False


def play(run, trigger, args=None):
    """One run; True when it was killed, False when it ended by itself."""
    events_path = os.path.join(work, f"events-{run}.jsonl")
    if args is None:
        args = ["--autoplay", "--levels", str(levels), "--seed", str(seed * 100003 + run)]
    proc = subprocess.Popen(
        [binary, "--headless", *args, "--data-dir", data, "--events", events_path],
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=open(os.path.join(work, f"stderr-{run}.txt"), "wb"))
    started = time.monotonic()
    offset = 0
    pending_bytes = b""
    while proc.poll() is None:
        new_lines = []
        try:
            with open(events_path, "rb") as f:
                f.seek(offset)
                chunk = f.read()
            offset += len(chunk)
            pending_bytes += chunk
            *complete, pending_bytes = pending_bytes.split(b"\n")
            new_lines = [c + b"\n" for c in complete]
        except FileNotFoundError:
            pass
        if trigger.due(new_lines, started):
            try:
                proc.send_signal(signal.SIGKILL)
            except ProcessLookupError:
                pass
            proc.wait()
            return proc.returncode == -signal.SIGKILL, events_path
        time.sleep(0.0002)
    if proc.returncode != 0:
        with open(os.path.join(work, f"stderr-{run}.txt")) as f:
            raise Failure(f"run {run} exited with {proc.returncode}: {f.read().strip()}")
    return False, events_path


totals = {"settle_shown": 0, "settle_count": 0, "in_play": 0, "recovered": 0,
          "recovered_gold": 0, "unlogged_credit": 0, "unlogged_settle": 0}
in_play_amounts = set()


def account(run, before, events, after, killed):
    """Checks one run's events against the profile it started from and the one it left."""
    cur = before.get("gold", 0)
    pend = max(before.get("pendingGold", 0), 0) if ("pendingGold" in before) else 0
    level_played = before.get("levelId1", 0)
    for e in events:
        kind = e.get("type")
        if kind == "reward_recovered":
            if e["total"] != pend or e["gold"] != cur + pend:
                raise Failure(f"run {run}: start credited {e} but {pend} was pending on {cur}")
            totals["recovered"] += 1
            totals["recovered_gold"] += pend
            cur, pend = cur + pend, 0
        elif kind == "level_started":
            level_played = e["level_id"]
        elif kind == "settle":
            totals["settle_count"] += 1
            if e["total"] > 0:
                totals["settle_shown"] += e["total"]
                pend += e["total"]
        elif kind == "gold":
            delta = e["gold"] - cur
            if pend > 0:
                if delta != pend:
                    raise Failure(f"run {run}: coins credited {delta}, {pend} was pending")
                pend = 0
            elif delta < 0:
                raise Failure(f"run {run}: gold went down from {cur} to {e['gold']}")
            else:
                totals["in_play"] += delta
                in_play_amounts.add(delta)
            cur = e["gold"]
    g = after.get("gold", 0)
    p = after.get("pendingGold", 0)
    if g == cur and p == pend:
        return
    # A kill between a write and its event line leaves the file one write ahead of the events.
    if killed and pend > 0 and g == cur + pend and p == 0:
        totals["unlogged_credit"] += 1  # the coins' credit (or a start's) written, not yet logged
        return
    if killed and pend == 0 and p == 0 and (g - cur) in in_play_amounts:
        totals["unlogged_credit"] += 1
        totals["in_play"] += g - cur
        return
    if (killed and pend == 0 and g == cur and p > 0 and after.get("pendingLevelId") == level_played
            and after.get("levelId1") == level_played + 1):
        totals["unlogged_settle"] += 1  # the panel's write done, its line not yet
        totals["settle_shown"] += p
        return
    raise Failure(f"run {run}: the events say gold {cur} pending {pend}, the file holds {after}")


kill_counts = {"settle": 0, "gold": 0, "recovered": 0, "random": 0}
finished_runs = 0
run = 0
typical = 0.5
before = read_profile()
try:
    while sum(kill_counts.values()) < kills_wanted:
        run += 1
        if before.get("pendingGold", 0) > 0 and rng.random() < 0.5:
            mode = "recovered"
        else:
            mode = rng.choice(["settle", "settle", "gold", "random", "random"])
        trigger = Trigger(mode, rng.randint(1, levels), rng.uniform(0, typical))
        t0 = time.monotonic()
        killed, events_path = play(run, trigger)
        if killed:
            kill_counts[mode] += 1
        else:
            finished_runs += 1
            typical = max(typical, time.monotonic() - t0)
        after = read_profile()
        worth_before = before.get("gold", 0) + before.get("pendingGold", 0)
        worth_after = after.get("gold", 0) + after.get("pendingGold", 0)
        if after.get("gold", 0) < before.get("gold", 0) or worth_after < worth_before:
            raise Failure(f"run {run}: the profile went down from {before} to {after}")
        account(run, before, read_events(events_path), after, killed)
        if os.path.exists(events_path):  # a kill can come before the game opened it
            os.remove(events_path)
        before = after

    # One more start, without play, credits whatever the last kill left pending.
    run += 1
    play(run, Trigger("random", 0, 1e9), ["--seconds", "0.5"])
    after = read_profile()
    account(run, before, read_events(os.path.join(work, f"events-{run}.jsonl")), after, False)
    if after.get("pendingGold", 0) != 0:
        raise Failure(f"the last start left a reward pending: {after}")
    earned = totals["settle_shown"] + totals["in_play"]
    final_gold = after.get("gold", 0) + after.get("pendingGold", 0)
    print(f"kill_test: {sum(kill_counts.values())} kills in {run} runs "
          f"({kill_counts['settle']} right after a settlement opened, {kill_counts['gold']} right "
          f"after a gold credit, {kill_counts['recovered']} right after a start credited a "
          f"pending reward, {kill_counts['random']} at random times; {finished_runs} runs ended "
          f"by themselves)")
    print(f"kill_test: {totals['settle_count']} settlements shown {totals['settle_shown']} gold; "
          f"{totals['in_play']} gold credited during play; {totals['recovered']} rewards "
          f"({totals['recovered_gold']} gold) left pending by a kill and credited at the next start; "
          f"{totals['unlogged_credit'] + totals['unlogged_settle']} writes made just before a kill "
          f"and not yet logged")
    print(f"kill_test: profile gold {final_gold}, earned {earned}, lost {earned - final_gold}")
    if final_gold != earned:
        raise Failure(f"the profile holds {final_gold} gold but {earned} was earned")
except Failure as e:
    print(f"kill_test: FAILED: {e} (work folder {work})", file=sys.stderr)
    sys.exit(1)
PY
