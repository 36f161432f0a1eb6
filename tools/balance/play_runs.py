"""Plays seeded runs of hammer-run in parallel, one headless process per (seed, policy)."""

import concurrent.futures
import os
import shutil
import signal
import subprocess
import tempfile
from dataclasses import dataclass, field

from level_rows import read_rows

# Wall seconds a run may take: a level plays in about a quarter of a second on one core, five
# times that under a loaded machine; the floor covers start-up and a slow first level.
TIMEOUT_FLOOR = 60.0
TIMEOUT_PER_LEVEL = 5.0


@dataclass
class Run:
    seed: int
    policy: str
    levels: int
    rows: list = field(default_factory=list)
    # None when the run ended as asked; otherwise what went wrong, in a few words.
    problem: str = None


def _why(returncode, stderr):
    if returncode < 0 and -returncode in signal.valid_signals():
        how = f"killed by {signal.Signals(-returncode).name}"
    else:
        how = f"exit status {returncode}"
    last = stderr.strip().splitlines()[-1:] if stderr else []
    return f"crash: hammer-run {how}" + (f": {last[0]}" if last else "")


def play(binary, run, content=None, timeout=None):
    """Plays `run` on a fresh data folder and fills in its rows (or its problem)."""
    timeout = timeout or TIMEOUT_FLOOR + TIMEOUT_PER_LEVEL * run.levels
    with tempfile.TemporaryDirectory(prefix="hammer-run-balance.") as folder:
        events = os.path.join(folder, "events.jsonl")
        data = os.path.join(folder, "data")
        os.mkdir(data)
        command = [binary, "--headless", f"--autoplay={run.policy}", "--levels", str(run.levels),
                   "--seed", str(run.seed), "--events", events, "--data-dir", data]
        if content:
            command += ["--content", content]
        try:
            done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                  text=True, errors="replace", timeout=timeout)
            if done.returncode != 0:
                run.problem = _why(done.returncode, done.stderr)
        except subprocess.TimeoutExpired:
            run.problem = f"hang: no end within {timeout:.0f} s of wall time"
        if os.path.exists(events):
            with open(events, errors="replace") as f:
                run.rows = read_rows(f, run.seed, run.policy)
        if run.problem is None and len(run.rows) < run.levels:
            run.problem = f"only {len(run.rows)} of {run.levels} levels finished"
    return run


def play_all(binary, runs, jobs, content=None, progress=None):
    """Plays every run, `jobs` at a time; `progress(run)` is called as each ends."""
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = [pool.submit(play, binary, run, content) for run in runs]
        for future in concurrent.futures.as_completed(futures):
            if progress:
                progress(future.result())
    return runs


def content_with(overlay, shipped):
    """A temporary copy of the `shipped` content folder with `overlay`'s files laid over it;
    the caller removes it."""
    folder = tempfile.mkdtemp(prefix="hammer-run-content.")
    merged = os.path.join(folder, "content")
    shutil.copytree(shipped, merged, symlinks=True)
    shutil.copytree(overlay, merged, dirs_exist_ok=True)
    return folder, merged
