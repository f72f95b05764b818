#!/usr/bin/env python3
"""Kills the game in the middle of every step that takes and gives, then checks what a restart finds.

Flows, each a headless run with a scripted input timeline on a data folder of its own:
  buy     the tool shop: NextTool, BuyTool (coins taken, tool unlocked)
  claim   the daily reward: open the panel, Claim (coins paid, the claim recorded)
  avatar  the avatar panel: a locked avatar unlocked by a rewarded video and chosen
  coins   the menu's +50 coins for a video
  unlock  the tool shop's new tool for a video

For each flow the game is killed (SIGKILL, through strace) at every rename and every fsync the
run makes, with ENOSPC injected on every write into a save or settings file (one at a time),
and at random moments. After each one the game is started again on the folder, and the state it
leaves (the save file read back by `brikora save dump`, the settings file) must be the state
before the flow or the state after it, whole: coins and what they pay for, together.

    python3 scripts/kill-money-flows.py [--random 1000] [--flows buy,claim] [--jobs 4]
    python3 scripts/kill-money-flows.py --quick      # a few seconds: the buy and the claim at their save
"""
import argparse
import concurrent.futures
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CLOCK = '2027-01-05T10:00:00Z'
THREE_DAYS_EARLIER = '01/02/2027 10:00:00'
START_COINS = 12345
ADS = {"initSeconds": 0.1, "rewarded": {"fill": 1, "latency": 0.1, "length": 0.5, "closableAfter": 0},
       "interstitial": {"fill": 0}, "app_open": {"fill": 0}}


def click(at, name):
    return {"at": at, "click": name}


FLOWS = {
    'buy': dict(scene='ToolSelection',
                events=[click(0.3, 'NextTool'), click(0.5, 'BuyTool')], quit=0.8),
    'claim': dict(scene='MainMenu',
                  events=[click(0.3, 'dailyRewardPanel_Open'), click(0.5, 'Claim')], quit=0.8),
    # Videos: the ad service comes up about 5 s after launch (game time; headless runs go faster).
    'avatar': dict(scene='MainMenu',
                   events=[click(0.3, 'ShowProfile'), click(0.5, 'ProfileItemClick(1)'),
                           click(6.0, 'OnAvatarClick(2)')], quit=7.5),
    'coins': dict(scene='MainMenu', events=[click(6.0, 'WatchVideoCoins')], quit=7.5),
    'unlock': dict(scene='ToolSelection',
                   events=[click(0.3, 'NextTool'), click(6.0, 'WatchAd')], quit=7.5),
}


class Game:
    def __init__(self, exe, work):
        self.exe = exe
        self.work = work
        self.env = dict(os.environ, SDL_AUDIODRIVER='dummy', SDL_VIDEODRIVER='offscreen')

    def prepare(self, folder, flow):
        os.makedirs(folder)
        record = {"Coins": START_COINS, "Tools": [1, 0, 0, 0, 0], "ModeArray": [1, 0, 0, 0],
                  "CurrentRewardDay": 2, "LastRewardTime": THREE_DAYS_EARLIER, "Current_Player": 0}
        subprocess.run([self.exe, 'save', 'write', os.path.join(folder, 'GameData.fun')],
                       input=json.dumps(record).encode(), check=True, stdout=subprocess.DEVNULL)
        settings = {"FirstTimeChecking": {"int": 1}, "FirstRun": {"int": 1}, "CurrentAvatar": {"int": 0},
                    "Daily_CurrentDay": {"int": 2}, "Daily_LastTime": {"string": THREE_DAYS_EARLIER}}
        with open(os.path.join(folder, 'settings.json'), 'w') as f:
            json.dump(settings, f)
        with open(os.path.join(folder, 'ads.json'), 'w') as f:
            json.dump(ADS, f)
        spec = FLOWS[flow]
        with open(os.path.join(folder, 'script.json'), 'w') as f:
            json.dump({"events": spec['events'] + [{"at": spec['quit'], "quit": True}]}, f)

    def command(self, folder, flow):
        return [self.exe, '--headless', '--scene', FLOWS[flow]['scene'], '--clock', CLOCK, '--data-dir', folder,
                '--script', os.path.join(folder, 'script.json')]

    def state(self, folder, restart=True):
        """Restarts the game on the folder (the shop: its start changes nothing), then reads both stores."""
        if restart:
            subprocess.run([self.exe, '--headless', '--scene', 'ToolSelection', '--frames', '3', '--clock', CLOCK,
                            '--data-dir', folder], env=self.env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=60)
        dump = subprocess.run([self.exe, 'save', 'dump', os.path.join(folder, 'GameData.fun')],
                              capture_output=True, timeout=60)
        if dump.returncode != 0:
            return ('unreadable save',)
        save = json.loads(dump.stdout)
        try:
            with open(os.path.join(folder, 'settings.json')) as f:
                settings = json.load(f)
        except (OSError, ValueError):
            return ('unreadable settings',)

        def setting(key, default):
            entry = settings.get(key)
            return next(iter(entry.values())) if isinstance(entry, dict) and entry else default
        return (save['Coins'], tuple(save['Tools']), tuple(save['ModeArray']), save['CurrentRewardDay'],
                save['LastRewardTime'], save['Current_Player'],
                setting('Daily_CurrentDay', 0), setting('Daily_LastTime', ''), setting('CurrentAvatar', 0))


def run_case(game, flow, kind, n, delay, expected):
    """One kill (or one failed write), then the restart's verdict: (ok, state)."""
    folder = tempfile.mkdtemp(dir=game.work)
    shutil.rmtree(folder)
    game.prepare(folder, flow)
    cmd = game.command(folder, flow)
    if kind in ('rename', 'fsync', 'enospc'):
        calls = {'rename': 'rename,renameat,renameat2', 'fsync': 'fsync,fdatasync', 'enospc': 'write'}[kind]
        action = 'error=ENOSPC' if kind == 'enospc' else 'signal=KILL'
        cmd = ['strace', '-f', '-qq', '-o', '/dev/null', '-e', 'trace=' + calls,
               '-e', 'inject=%s:%s:when=%d' % (calls, action, n)] + cmd
        subprocess.run(cmd, env=game.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    else:
        p = subprocess.Popen(cmd, env=game.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(delay)
        p.kill()
        p.wait()
    state = game.state(folder)
    shutil.rmtree(folder, ignore_errors=True)
    return state in expected, state


def calibrate(game, flow):
    """The before and after states, and the indexes of the calls that touch the two stores."""
    before_dir = os.path.join(game.work, flow + '-before')
    game.prepare(before_dir, flow)
    before = game.state(before_dir, restart=False)  # both stores agree as prepared
    after_dir = os.path.join(game.work, flow + '-after')
    game.prepare(after_dir, flow)
    log = os.path.join(game.work, flow + '.strace')
    t0 = time.monotonic()
    subprocess.run(['strace', '-f', '-qq', '-y', '-o', log, '-e',
                    'trace=rename,renameat,renameat2,fsync,fdatasync,write'] + game.command(after_dir, flow),
                   env=game.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    duration = time.monotonic() - t0
    after = game.state(after_dir)
    if after == before:
        sys.exit('%s: the flow changed nothing (state %r); is the script right?' % (flow, before))
    counts = {}
    points = {'rename': [], 'fsync': [], 'enospc': []}
    store = re.compile(r'(GameData\.fun|settings\.json)')
    with open(log) as f:
        for line in f:
            m = re.match(r'(\d+)\s+(\w+)\(', line)
            if not m:
                continue
            pid, call = m.group(1), m.group(2)
            kind = 'rename' if call.startswith('rename') else 'fsync' if call in ('fsync', 'fdatasync') else 'enospc'
            # strace counts the calls of each thread on its own; the game saves on its main thread.
            counts[(pid, kind)] = counts.get((pid, kind), 0) + 1
            if kind == 'enospc' and not store.search(line.split(',')[0]):
                continue
            points[kind].append((pid, counts[(pid, kind)]))
    main_pid = min(pid for pid, _ in points['rename']) if points['rename'] else None
    for kind in points:
        points[kind] = [n for pid, n in points[kind] if pid == main_pid]
    # Renames and fsyncs: every call the run makes (start-up, flow and quit); writes: those into the stores.
    points['rename'] = list(range(1, counts.get((main_pid, 'rename'), 0) + 1))
    points['fsync'] = list(range(1, counts.get((main_pid, 'fsync'), 0) + 1))
    return before, after, points, duration


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--exe', default=os.path.join(ROOT, 'build', 'app', 'brikora'))
    ap.add_argument('--flows', default=','.join(FLOWS))
    ap.add_argument('--random', type=int, default=1000, help='random kills per flow')
    ap.add_argument('--jobs', type=int, default=4)
    ap.add_argument('--quick', action='store_true', help='a short run: the buy and the claim, killed at their own save and given a full disk on it')
    ap.add_argument('--seed', type=int, default=1)
    args = ap.parse_args()
    if shutil.which('strace') is None:
        sys.exit('strace is needed (scripts/install-deps.sh installs it)')
    flows = args.flows.split(',')
    if args.quick:
        flows = [f for f in flows if f in ('buy', 'claim')]
    rng = random.Random(args.seed)
    # A folder in memory where there is one: the kills are of the process, not of the machine, and
    # the game's many fsyncs then cost nothing.
    work = tempfile.mkdtemp(prefix='brikora-kills-', dir='/dev/shm' if os.path.isdir('/dev/shm') else None)
    game = Game(os.path.abspath(args.exe), work)
    failed_total = 0
    try:
        for flow in flows:
            before, after, points, duration = calibrate(game, flow)
            cases = []
            for kind in ('rename', 'enospc') if args.quick else ('rename', 'fsync', 'enospc'):
                ns = points[kind]
                if args.quick:
                    # The points of the flow itself come just before the quit's flush at the end.
                    ns = ns[-2:]
                cases += [(kind, n, 0.0) for n in ns]
            if not args.quick:
                cases += [('random', 0, rng.uniform(0.0, duration)) for _ in range(args.random)]
            results = {}
            with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
                futures = {pool.submit(run_case, game, flow, k, n, d, (before, after)): (k, n, d) for k, n, d in cases}
                for fut in concurrent.futures.as_completed(futures):
                    kind, n, d = futures[fut]
                    ok, state = fut.result()
                    total, bad = results.get(kind, (0, 0))
                    results[kind] = (total + 1, bad + (0 if ok else 1))
                    if not ok:
                        print('FAULT %s %s %s: %r (before %r, after %r)' % (flow, kind, n or '%.3fs' % d, state,
                                                                            before, after))
            for kind, (total, bad) in sorted(results.items()):
                print('%-7s %-7s kills %5d  faulty %d' % (flow, kind, total, bad))
                failed_total += bad
            sys.stdout.flush()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    sys.exit(1 if failed_total else 0)


if __name__ == '__main__':
    main()
