#!/usr/bin/env python3
"""Two writers on one save file at once, round after round: no reader may ever find a torn file.

Each round starts two `brikora save write` loops on the same file (records of different lengths,
so a mix would show) and, while they run, dumps the file again and again. Every dump must succeed
and print one of the two records; so must the dump after both loops end.

    python3 scripts/concurrent-writers.py [--rounds 1000] [--writes 5] [--exe build/app/brikora]
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

A = {"Coins": 111, "LastRewardTime": "a" * 3000, "Tools": list(range(400))}
B = {"Coins": 222, "LastRewardTime": "", "Tools": [1, 0, 0, 0, 0]}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--rounds', type=int, default=1000)
    ap.add_argument('--writes', type=int, default=5, help='writes per writer and round')
    ap.add_argument('--exe', default='build/app/brikora')
    a = ap.parse_args()
    exe = os.path.abspath(a.exe)
    work = tempfile.mkdtemp(prefix='bk-writers-')
    try:
        path = os.path.join(work, 'GameData.fun')
        want = []
        for rec in (A, B):
            subprocess.run([exe, 'save', 'write', path], input=json.dumps(rec).encode(), check=True)
            want.append(json.loads(subprocess.run([exe, 'save', 'dump', path], capture_output=True, check=True).stdout))
        loop = 'for i in $(seq %d); do "$0" save write "$1" < "$2" || echo FAILED >&2; done' % a.writes
        inputs = []
        for i, rec in enumerate((A, B)):
            p = os.path.join(work, 'in%d.json' % i)
            with open(p, 'w') as f:
                json.dump(rec, f)
            inputs.append(p)
        torn_rounds = failed_writes = dumps = 0
        for r in range(a.rounds):
            writers = [subprocess.Popen(['sh', '-c', loop, exe, path, inp], stderr=subprocess.PIPE) for inp in inputs]
            torn = False
            while True:
                running = any(w.poll() is None for w in writers)
                d = subprocess.run([exe, 'save', 'dump', path], capture_output=True)
                dumps += 1
                if d.returncode != 0 or json.loads(d.stdout) not in want:
                    torn = True
                    print('round %d: torn file: %s' % (r, d.stderr.decode().strip()))
                if not running:
                    break
            for w in writers:
                failed_writes += w.stderr.read().decode().count('FAILED')
                w.wait()
            torn_rounds += torn
        print('%d rounds of two writers (%d writes each), %d dumps: %d rounds with a torn file, %d failed writes'
              % (a.rounds, a.writes, dumps, torn_rounds, failed_writes))
        return 1 if torn_rounds or failed_writes else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
