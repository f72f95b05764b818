#!/usr/bin/env python3
"""Kills the game at random moments of its start-up load and checks every save file left behind.

Each round starts `brikora --headless` on a data folder holding a stored record (12,345 coins,
every tool, block and avatar unlocked), waits until the start-up load first rewrites the save file,
kills the game with SIGKILL at a random moment of the load's burst of rewrites (its length is
measured first), and compares the file left with the stored one byte for byte. Half the rounds
keep the settings store, half start without it (a wiped store).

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
    # Many frames: the game is still running whenever the kill comes.
    return subprocess.Popen([exe, '--headless', '--frames', '100000', '--data-dir', folder],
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
        while p.poll() is None and time.monotonic() - t0 < 20:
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
        p.kill()
        p.wait()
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
        # The load's rewrites last about this long; kills go anywhere in it, plus a margin after.
        length = max(last - first, 0.01) * 1.2
        print('load: first rewrite %.3f s after the start, burst of rewrites %.3f s long; kills up to %.3f s '
              'after the first rewrite' % (first, last - first, length))
        bad = early = finished = missed = 0
        for k in range(a.kills):
            folder = os.path.join(work, 'k%d' % k)
            prepare(folder, stored_path, k % 2 == 0)
            save = os.path.join(folder, 'GameData.fun')
            before = os.stat(save).st_mtime_ns
            p = start(exe, folder)
            t0 = time.monotonic()
            while p.poll() is None and time.monotonic() - t0 < 20:
                try:
                    if os.stat(save).st_mtime_ns != before:
                        break
                except FileNotFoundError:
                    pass
            else:
                missed += 1  # never saw a rewrite: the kill below still checks the file
            delay = random.uniform(0, length)
            early += delay < (last - first)
            time.sleep(delay)
            if p.poll() is not None:
                finished += 1
            p.send_signal(signal.SIGKILL)
            p.wait()
            try:
                left = open(save, 'rb').read()
            except OSError as e:
                left = None
                print('kill %d: %s' % (k, e))
            if left != stored:
                bad += 1
                print('kill %d: the file left does not hold the stored record' % k)
            shutil.rmtree(folder, ignore_errors=True)
        print('%d kills: %d left a file not holding the stored record; %d came inside the measured burst of '
              'rewrites, %d after the game had ended, %d without a rewrite seen first'
              % (a.kills, bad, early, finished, missed))
        return 1 if bad else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
