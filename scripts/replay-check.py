#!/usr/bin/env python3
"""Runs the same headless game several times at once and checks that every run ends alike.

Every run has the same seed and the same input timeline (walking, looking, jumping, digging,
placing and actions among the creatures, with respawns and the free-coins offer declined, for the
whole run), under address randomisation, each keeping its data in a folder whose path is longer
than the last one's. The reports (all but the start-up CPU time) must be equal byte for byte.

    python3 scripts/replay-check.py [--runs 8] [--seconds 600] [--seed 2] [--jobs 4]
                                    [--exe build/app/brikora] [--touch]

It prints how many runs agree with the first and exits 1 when any differs (the differing
reports are kept in the folder it names).
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor


def timeline(seconds):
    """A varied timeline of `seconds`, made the same way every time."""
    events = [{"at": 3.0, "click": "ObjectiveOkButton"}]
    keys = ["W", "A", "S", "D", "W", "W"]
    looks = [[4, 0], [-3, 1], [2, -1], [0, 2]]
    t, i = 3.5, 0
    while t < seconds:
        events.append({"at": round(t, 3), "key": keys[i % len(keys)], "for": 2.5})
        events.append({"at": round(t + 0.3, 3), "look": looks[i % len(looks)], "for": 0.6})
        if i % 3 == 0:
            events.append({"at": round(t + 1.0, 3), "key": "Space", "for": 0.2})
        if i % 4 == 1:
            events.append({"at": round(t + 2.6, 3), "mouse": 0, "for": 2.3})
        if i % 5 == 2:
            events.append({"at": round(t + 2.6, 3), "mouse": 1, "for": 0.1})
        events.append({"at": round(t + 2.7, 3), "key": "E", "for": 0.1})
        # Presses on buttons that are not up only log a warning; these keep the game going.
        events.append({"at": round(t + 3.0, 3), "click": "RespawnButton"})
        events.append({"at": round(t + 3.2, 3), "click": "OfferNoThanksButton"})
        events.append({"at": round(t + 4.5, 3), "click": "OfferOkButton"})
        t += 5.1
        i += 1
    return {"events": events}


def run(exe, work, index, script, args):
    folder = os.path.join(work, "run%d-%s" % (index, "x" * (index * 11)), "data")
    os.makedirs(folder)
    report = os.path.join(work, "report%d.json" % index)
    cmd = [exe, "--headless", "--seed", str(args.seed), "--scene", "Game", "--script", script,
           "--seconds", str(args.seconds), "--data-dir", folder, "--report", report]
    if args.touch:
        cmd.append("--touch")
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    done = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        return None, "exit %d: %s" % (done.returncode, done.stderr[-400:])
    with open(report) as f:
        facts = json.load(f)
    facts.pop("startup_cpu_ms", None)
    return json.dumps(facts, sort_keys=True), None


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--runs", type=int, default=8)
    p.add_argument("--seconds", type=float, default=600)
    p.add_argument("--seed", type=int, default=2)
    p.add_argument("--jobs", type=int, default=4)
    p.add_argument("--exe", default="build/app/brikora")
    p.add_argument("--touch", action="store_true")
    args = p.parse_args()
    exe = os.path.abspath(args.exe)
    work = tempfile.mkdtemp(prefix="brikora-replay-")
    script = os.path.join(work, "timeline.json")
    with open(script, "w") as f:
        json.dump(timeline(args.seconds), f)
    with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        results = list(pool.map(lambda i: run(exe, work, i, script, args), range(args.runs)))
    failed = [(i, err) for i, (facts, err) in enumerate(results) if err]
    for i, err in failed:
        print("run %d failed: %s" % (i, err))
    first = results[0][0]
    same = sum(1 for facts, _ in results if facts is not None and facts == first)
    print("%d of %d runs identical (seed %d, %g s%s)" % (same, args.runs, args.seed, args.seconds,
                                                         ", touch" if args.touch else ""))
    if same != args.runs or failed:
        print("reports kept in " + work)
        return 1
    shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
