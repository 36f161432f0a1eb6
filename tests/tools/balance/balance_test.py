"""The balance lab: its reading of events files, its CSV, and the level check's verdicts."""

import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "balance"))

from balance import check_levels  # noqa: E402
from level_rows import csv_text, read_csv, read_rows  # noqa: E402
from play_runs import Run  # noqa: E402

BINARY = os.environ.get("HR_HAMMER_RUN", os.path.join(ROOT, "build", "hammer-run"))
TOOL = os.path.join(ROOT, "tools", "balance", "balance.py")
UNWINNABLE = os.path.join(ROOT, "tests", "fixtures", "balance", "unwinnable_layout")


def lab(*args):
    return subprocess.run([sys.executable, TOOL, *args, "--bin", BINARY], capture_output=True,
                          text=True, timeout=600)


# Two levels as the game writes them: a won one with an auction (goods knocked away by thorns
# and picked up again on the way), and one lost to the saw before the stand.
EVENTS = """\
{"t":0.5,"frame":30,"type":"level_started","layout":1,"level_id":0}
{"t":2.0,"frame":120,"type":"doorway","door":0,"goods":2,"offers":[2,2],"side":"left"}
{"t":3.0,"frame":180,"type":"dollar"}
{"t":4.0,"frame":240,"type":"thorn"}
{"t":5.0,"frame":300,"type":"goods_picked","id":2,"price":9}
{"t":6.0,"frame":360,"type":"doorway","door":1,"goods":3,"offers":[3,1],"side":"left"}
{"t":7.0,"frame":420,"type":"doorway","door":-1,"goods":null,"offers":[],"side":"left"}
{"t":30.0,"frame":1800,"type":"auction","price":126.0}
{"t":36.25,"frame":2175,"type":"level_finished","completed":true,"level_id":0,"score":0.0}
{"t":39.25,"frame":2355,"type":"settle","gain":0,"level_id":0,"mult":1,"total":127,"wait":127}
{"t":40.0,"frame":2400,"type":"level_started","layout":4,"level_id":1}
{"t":41.0,"frame":2460,"type":"doorway","door":0,"goods":2,"offers":[2,3],"side":"left"}
{"t":58.5,"frame":3510,"type":"level_finished","completed":false,"level_id":1,"score":1.0}
{"t":59.5,"frame":3570,"type":"fail","gain":1,"level_id":1,"mult":1,"total":1}
{"t":60.0,"frame":3600,"type":"level_started","layout":4,"level_id":1}
{"t":61.0,"frame":3660,"type":"doorw
"""


class LevelRows(unittest.TestCase):
    def test_each_finished_level_is_one_row(self):
        rows = read_rows(EVENTS.splitlines(), 7, "person")
        self.assertEqual(len(rows), 2, "the level a killed run was playing is left out")
        won, lost = rows
        self.assertEqual(
            (won["level"], won["layout"], won["level_id"], won["doors"], won["goods"],
             won["auction"], won["dollars"], won["mult"], won["total"], won["won"],
             won["thorns"]),
            (1, 1, 0, 2, 3, 126.0, 1, 1, 127, True, 1))
        self.assertAlmostEqual(won["game_seconds"], 35.75)
        self.assertEqual((lost["level"], lost["layout"], lost["won"], lost["total"]),
                         (2, 4, False, 1))
        self.assertIsNone(lost["auction"], "the saw decided it before the stand")
        self.assertIsNone(lost["goods"])

    def test_csv_is_sorted_fixed_and_reads_back(self):
        rows = (read_rows(EVENTS.splitlines(), 2, "person")
                + read_rows(EVENTS.splitlines(), 1, "person")
                + read_rows(EVENTS.splitlines(), 9, "better"))
        text = csv_text(rows, ("better", "worse", "random", "person"))
        lines = text.splitlines()
        self.assertEqual(lines[0], "seed,policy,level,level_id,layout,doors,goods,auction,"
                                   "dollars,mult,total,won,game_seconds,thorns")
        self.assertEqual(lines[1], "9,better,1,0,1,2,3,126,1,1,127,1,35.75,1")
        self.assertEqual([line.split(",")[0] for line in lines[1:]],
                         ["9", "9", "1", "1", "2", "2"], "by policy, then seed, then level")
        self.assertEqual(csv_text(read_csv(text.splitlines(True)), ("better", "person")), text)


def person_run(seed, levels, problem=None):
    """A run of the person-like policy whose levels are (layout, won, game seconds)."""
    run = Run(seed, "person", len(levels), problem=problem)
    run.rows = [{"seed": seed, "level": n + 1, "layout": layout, "won": won,
                 "game_seconds": seconds} for n, (layout, won, seconds) in enumerate(levels)]
    return run


class CheckVerdicts(unittest.TestCase):
    def test_what_the_check_complains_of(self):
        fair = [(1, True, 36.0), (2, True, 40.0), (4, False, 19.0), (4, True, 20.0)]
        cases = [
            ("fair layouts", [person_run(s, fair) for s in (1, 2, 3)], []),
            ("a layout lost by one seed in three is fair",
             [person_run(1, fair), person_run(2, fair),
              person_run(3, [(1, True, 36.0), (2, True, 40.0), (4, False, 19.0)])], []),
            ("a layout lost by two seeds of three",
             [person_run(1, fair)] + [person_run(s, fair[:3]) for s in (2, 3)],
             ["layout 4 won in 1 of 3 seeds (at least 67% wanted)"]),
            ("a layout never reached counts as lost",
             [person_run(s, [(1, True, 36.0)] * 4) for s in (1, 2, 3)],
             [f"layout {n} won in 0 of 3 seeds (at least 67% wanted)" for n in (2, 4)]),
            ("a level over twice its layout's median time",
             [person_run(1, fair), person_run(2, fair),
              person_run(3, [(1, True, 36.0), (2, True, 81.0), (4, True, 20.0)])],
             ["layout 2: seed 3 level 2 took 81.0 s, over 2 x its median 40.0 s"]),
            ("a crash or a hang",
             [person_run(1, fair), person_run(2, fair, "hang: no end within 80 s of wall time"),
              person_run(3, fair, "crash: hammer-run killed by SIGSEGV")],
             ["person seed 2: hang: no end within 80 s of wall time",
              "person seed 3: crash: hammer-run killed by SIGSEGV"]),
        ]
        for what, runs, expected in cases:
            with self.subTest(what):
                self.assertEqual(check_levels(runs, [1, 2, 4]), expected)


@unittest.skipUnless(os.access(BINARY, os.X_OK), f"no {BINARY}")
class LabRuns(unittest.TestCase):
    def test_the_same_seeds_write_the_same_csv(self):
        texts = []
        for _ in range(2):
            with tempfile.TemporaryDirectory() as out:
                done = lab("run", "--levels", "2", "--seeds", "2", "--jobs", "2", "--out", out,
                           "--no-report")
                self.assertEqual(done.returncode, 0, done.stderr)
                with open(os.path.join(out, "levels.csv")) as f:
                    texts.append(f.read())
        self.assertEqual(len(texts[0].splitlines()), 1 + 2 * 2 * 4, texts[0])
        self.assertEqual(texts[0], texts[1])


@unittest.skipUnless(os.access(BINARY, os.X_OK), f"no {BINARY}")
class LevelCheck(unittest.TestCase):
    def test_the_shipped_layouts_pass(self):
        done = lab("check", "--jobs", "2")
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertIn("balance check: ok", done.stdout)

    def test_a_layout_no_one_can_win_fails(self):
        done = lab("check", "--jobs", "2", "--seeds", "3", "--levels", "3", "--overlay",
                   UNWINNABLE)
        self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
        self.assertIn("FAIL layout 1 won in 0 of 3 seeds", done.stdout)


if __name__ == "__main__":
    unittest.main()
