#!/usr/bin/env python3
"""Kills the game at random moments of its start-up load and checks every save file left behind.

Each round starts `brikora --headless` on a data folder holding a stored record (12,345 coins,
every tool, block and avatar unlocked), kills it with SIGKILL at a random moment of the window in
which the start-up load rewrites the save file, and compares the file left with the stored one
byte for byte. Half the rounds keep the settings store, half start without it (a wiped store).

    python3 scripts/kill-during-load.py [--kills 1000] [--exe build/app/brikora]
"""
import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

STORED = ('{"Coins": 12345, "Gems": 77, "Current_Gun": 3, "Sound": 0.25, "RemoveAds": true,'
          ' "LastRewardTime": "2026-12-24 10:00", "CurrentRewardDay": 4,'
          ' "Players": [1, 0, 0, 0], "rv": [0, 1, 0, 0], "Tools": [1, 1, 1, 1, 1],'
          ' "LevelsArray": [' + ', '.join(['1'] * 20) + '], "ModeArray": [1, 1, 1, 1]}')
SETTINGS = '{\n\t"FirstTimeChecking": {"int": 1}\n}\n'


def prepare(folder, stored_path, with_settings):
    os.makedirs(folder)
    shutil.copyfile(stored_path, os.path.join(folder, 'GameData.fun'))
    if with_settings:
        with open(os.path.join(folder, 'settings.json'), 'w') as f:
            f.write(SETTINGS)


def start(exe, folder):
    env = dict(os.environ, SDL_AUDIODRIVER='dummy', SDL_VIDEODRIVER='offscreen')
    return subprocess.Popen([exe, '--headless', '--frames', '1', '--data-dir', folder],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)


def calibrate(exe, stored_path, work, runs=5):
    """The window (seconds after the start) in which the load rewrites the save file."""
    firsts, lasts = [], []
    for i in range(runs):
        folder = os.path.join(work, 'calibrate%d' % i)
        prepare(folder, stored_path, True)
        save = os.path.join(folder, 'GameData.fun')
        before = os.stat(save).st_mtime_ns
        t0 = time.monotonic()
        p = start(exe, folder)
        changes = []
        seen = before
        while p.poll() is None:
            try:
                m = os.stat(save).st_mtime_ns
            except FileNotFoundError:
                continue
            if m != seen:
                changes.append(time.monotonic() - t0)
                seen = m
        if changes:
            # The load is the first burst of rewrites; later ones belong to the menus and the exit.
            end = changes[0]
            for c in changes[1:]:
                if c - end > 0.05:
                    break
                end = c
            firsts.append(changes[0])
            lasts.append(end)
    if not firsts:
        sys.exit('the game never rewrote the save file during start-up')
    return min(firsts), max(lasts)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--kills', type=int, default=1000)
    ap.add_argument('--exe', default='build/app/brikora')
    ap.add_argument('--seed', type=int, default=1)
    a = ap.parse_args()
    exe = os.path.abspath(a.exe)
    random.seed(a.seed)
    work = tempfile.mkdtemp(prefix='bk-kill-')
    try:
        stored_path = os.path.join(work, 'stored.fun')
        w = subprocess.run([exe, 'save', 'write', stored_path], input=STORED.encode(), capture_output=True)
        if w.returncode != 0:
            sys.exit('save write failed: ' + w.stderr.decode())
        stored = open(stored_path, 'rb').read()
        first, last = calibrate(exe, stored_path, work)
        # Aim at the load, with a margin either side that takes in its first and last write.
        lo, hi = max(0.0, first - 0.02), last + 0.02
        print('load window: first write %.3f s, last write %.3f s after the start; kills in [%.3f, %.3f] s'
              % (first, last, lo, hi))
        bad = rewritten = finished = 0
        for k in range(a.kills):
            folder = os.path.join(work, 'k%d' % k)
            prepare(folder, stored_path, k % 2 == 0)
            save = os.path.join(folder, 'GameData.fun')
            before = os.stat(save).st_mtime_ns
            p = start(exe, folder)
            time.sleep(random.uniform(lo, hi))
            if p.poll() is not None:
                finished += 1
            p.send_signal(signal.SIGKILL)
            p.wait()
            try:
                left = open(save, 'rb').read()
                after = os.stat(save).st_mtime_ns
            except OSError as e:
                left, after = None, before
                print('kill %d: %s' % (k, e))
            rewritten += after != before
            if left != stored:
                bad += 1
                shutil.copyfile(save, os.path.join(work, '..', 'bk-kill-bad-%d.fun' % k)) if left else None
                print('kill %d: the file left does not hold the stored record' % k)
            shutil.rmtree(folder, ignore_errors=True)
        print('%d kills: %d left a file not holding the stored record; %d landed after the load had begun '
              'rewriting the file, %d after the game had already ended' % (a.kills, bad, rewritten, finished))
        return 1 if bad else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
