#!/usr/bin/env python3
"""Kills the game with SIGKILL at random moments while a scripted player digs and places, and
checks the kept world (world.db) after every kill.

The first round begins a new world (`--seed`); every later round continues it, as Play does. Each
round plays `brikora --headless --touch` with a script that digs and places around the start, and
kills it at a random moment. The game logs every committed flush ("World flush N completed: K
chunks x,z:checksum ..."); the harness gathers those lines from the log of every round, following
the log when the game rotates it to brikora.log.1. After each kill it opens world.db with Python's
sqlite3 and checks:
  - it opens and passes PRAGMA integrity_check;
  - the world row is there, from the last logged flush or a later one;
  - every chunk any logged flush wrote is there, written by that flush or a later one, and where it
    is that same flush, its stored blob has the logged checksum (FNV-1a, 32 bits).
The next round's own start must not find the file damaged. A failure prints what was wrong.

A round whose game ends on its own before its kill (a fast machine plays the whole script) is no
failure: its world.db is checked the same way, against what the log says was flushed, and the
harness plays rounds until `--kills` kills have landed.

    python3 scripts/world-kill-harness.py [--kills 1000] [--exe build/app/brikora] [--keep]
"""
import argparse
import json
import os
import random
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

FLUSH = re.compile(r'World flush (\d+) completed: (\d+) chunks((?: -?\d+,-?\d+:[0-9a-f]{8})*)\s*$')


def fnv1a32(data):
    h = 2166136261
    for b in data:
        h = ((h ^ b) * 16777619) & 0xffffffff
    return h


def player_script(path, rng):
    """OK, then turn a little, dig (2.1 s holds) and place, over and over."""
    events = [{"at": 3.0, "click": "ObjectiveOkButton"}]
    t = 3.4
    blocks = ["Block0", "Block1", "Block2", "Block3"]
    while t < 1500:  # game seconds: a headless run plays them far faster than real time
        events.append({"at": round(t, 2), "look": [rng.uniform(-4, 4), rng.uniform(-3, 1)], "for": 0.2})
        events.append({"at": round(t + 0.3, 2), "press": "DigButton", "for": 2.1})
        events.append({"at": round(t + 2.6, 2), "click": rng.choice(blocks)})
        events.append({"at": round(t + 2.8, 2), "press": "PlaceButton", "for": 0.15})
        t += 3.2
    events.append({"at": t + 1, "quit": True})
    with open(path, 'w') as f:
        json.dump({"events": events}, f)


class Ledger:
    """What the logged flushes promise: per chunk the newest flush that wrote it and its checksum."""

    def __init__(self):
        self.chunks = {}
        self.last_seq = 0
        self.flushes = 0
        self.rotations = 0  # times the game's log was seen rotated
        self.inode = None   # of the log file read last

    def read(self, log_path, offset):
        """Takes the flushes logged since `offset` (a byte position in the log); returns the new
        position and the text read. The game rotates its log to "<log>.1" past a size cap: when the
        log is another file than the one read last time, the rest of that one is read from
        "<log>.1" and the new one from its start."""
        text = ''
        if not os.path.exists(log_path):
            return offset, text
        inode = os.stat(log_path).st_ino
        if self.inode is not None and inode != self.inode:
            self.rotations += 1
            rotated = log_path + '.1'
            if os.path.exists(rotated) and os.stat(rotated).st_ino == self.inode:
                text += self._take(rotated, offset)[1]
            else:
                print('the log was rotated more than once in a round: some flushes are not seen', flush=True)
            offset = 0
        self.inode = inode
        offset, more = self._take(log_path, offset)
        return offset, text + more

    def _take(self, path, offset):
        with open(path, 'rb') as f:
            f.seek(offset)
            data = f.read()
        end = data.rfind(b'\n') + 1  # a line cut by the kill is not a completed line
        text = data[:end].decode('utf-8', 'replace')
        for line in text.splitlines():
            m = FLUSH.search(line)
            if not m:
                continue
            seq = int(m.group(1))
            self.flushes += 1
            self.last_seq = max(self.last_seq, seq)
            for item in m.group(3).split():
                xz, crc = item.split(':')
                x, z = map(int, xz.split(','))
                self.chunks[(x, z)] = (seq, int(crc, 16))
        return offset + end, text


def check(db_path, ledger):
    """Problems with the kept world, as a list of lines (empty when it holds what it must)."""
    if not os.path.exists(db_path):
        return ['world.db is missing'] if ledger.flushes else []
    problems = []
    try:
        con = sqlite3.connect('file:' + db_path + '?mode=rw', uri=True, timeout=5)
        ok = con.execute('PRAGMA integrity_check').fetchone()[0]
        if ok != 'ok':
            return ['integrity_check: ' + str(ok)]
        tables = {name for (name,) in con.execute("SELECT name FROM sqlite_master WHERE type = 'table'")}
        if not {'world', 'chunks'} <= tables:
            # A kill between creating the file and its first commit leaves no tables: sound when
            # no flush has completed yet (the next start makes them), lost progress otherwise.
            con.close()
            return ['world.db has no world or chunks table after %d logged flushes' % ledger.flushes] if ledger.flushes else []
        row = con.execute('SELECT flush_seq FROM world WHERE id = 1').fetchone()
        if ledger.flushes and (row is None or row[0] < ledger.last_seq):
            problems.append('world row from flush %s, the log says %d completed' % (row and row[0], ledger.last_seq))
        rows = {(x, z): (seq, cells) for x, z, cells, seq in con.execute('SELECT x, z, cells, seq FROM chunks')}
        con.close()
    except sqlite3.Error as e:
        return ['sqlite: %s' % e]
    for key, (seq, crc) in ledger.chunks.items():
        got = rows.get(key)
        if got is None:
            problems.append('chunk %s of flush %d is missing' % (key, seq))
        elif got[0] < seq:
            problems.append('chunk %s is from flush %d, the log has flush %d' % (key, got[0], seq))
        elif got[0] == seq and fnv1a32(got[1]) != crc:
            problems.append('chunk %s of flush %d has other cells than the logged ones' % (key, seq))
    return problems


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--kills', type=int, default=1000)
    ap.add_argument('--exe', default='build/app/brikora')
    ap.add_argument('--min-delay', type=float, default=0.3, help='earliest kill, seconds after start')
    ap.add_argument('--max-delay', type=float, default=3.0, help='latest kill, seconds after start')
    ap.add_argument('--seed', type=int, default=None, help='seed of the harness own random choices')
    ap.add_argument('--keep', action='store_true', help='keep the data folder')
    args = ap.parse_args()
    rng = random.Random(args.seed)
    folder = tempfile.mkdtemp(prefix='bk-world-kill-')
    script = os.path.join(folder, 'player.json')
    data = os.path.join(folder, 'data')
    os.makedirs(data)
    player_script(script, rng)
    log_path = os.path.join(data, 'brikora.log')
    db_path = os.path.join(data, 'world.db')
    env = dict(os.environ, SDL_AUDIODRIVER='dummy', SDL_VIDEODRIVER='offscreen')
    ledger = Ledger()
    offset = 0
    failures = 0
    flushing_rounds = 0  # rounds killed after at least one committed flush of their own
    started = time.monotonic()
    kills = 0
    rounds = 0
    ended = 0  # rounds whose game ended on its own before the kill
    while kills < args.kills and rounds < 2 * args.kills + 10:
        k = rounds
        rounds += 1
        cmd = [args.exe, '--headless', '--touch', '--verbose', '--scene', 'Game', '--data-dir', data, '--script', script]
        if k == 0:
            cmd += ['--seed', str(rng.randrange(1 << 30))]  # a new world; later rounds continue it
        proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        time.sleep(rng.uniform(args.min_delay, args.max_delay))
        exited = proc.poll() is not None
        if not exited:
            proc.send_signal(signal.SIGKILL)
        proc.wait()
        # A game that ended by itself (or was gone before the signal reached it) was not killed.
        if exited or proc.returncode != -signal.SIGKILL:
            ended += 1
            exited = True
        else:
            kills += 1
        flushes_before = ledger.flushes
        offset, text = ledger.read(log_path, offset)
        if not exited and ledger.flushes > flushes_before:
            flushing_rounds += 1
        problems = check(db_path, ledger)
        # The round's own start must have found the world sound.
        if 'was damaged' in text or 'cannot be opened' in text:
            problems.append('the game found world.db damaged or unopenable at its start')
        if exited and proc.returncode != 0:
            problems.append('the game failed before the kill (exit %s)' % proc.returncode)
        if problems:
            failures += 1
            print('round %d%s: %s' % (k + 1, ' (ended on its own)' if exited else '', '; '.join(problems[:5])), flush=True)
        if not exited and kills % 50 == 0:
            print('%d kills, %d failures, %d ended on their own, %d killed after a flush of their own, %d flushes logged, '
                  '%d chunks kept, %.0f s' % (kills, failures, ended, flushing_rounds, ledger.flushes, len(ledger.chunks),
                                             time.monotonic() - started), flush=True)
    print('world kill harness: %d kills, %d failures, %d rounds ended on their own, %d killed after a flush of their '
          'own, %d flushes logged, %d chunks kept, %d log rotations' % (kills, failures, ended, flushing_rounds,
                                                                        ledger.flushes, len(ledger.chunks),
                                                                        ledger.rotations))
    if kills < args.kills:
        print('only %d of %d kills landed: the game ended on its own too often' % (kills, args.kills))
        failures += 1
    if args.keep:
        print('data folder: ' + data)
    else:
        shutil.rmtree(folder, ignore_errors=True)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
