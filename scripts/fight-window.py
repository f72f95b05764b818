#!/usr/bin/env python3
"""A person fighting the creatures in the real game window, for as long as it takes to play.

Starts a private X server (Xvfb) and the `brikora` window straight in the game scene, presses the
objective's OK, then plays with real X input through xdotool, reading the run report the game
rewrites every tenth of a second: turns to the nearest creature with the mouse, walks up to one that
stands out of reach, presses E once it is within reach and sidesteps (left, then right) after
each press. Shot down, it presses Respawn and goes on. Prints one line per seed: alive at the end,
health, creatures killed, times shot down.

    python3 scripts/fight-window.py [--build build] [--seeds 1,2,3,5] [--seconds 120] [--idle]
                                    [--trace FILE]

--idle presses OK and nothing more, to see how long a player who does nothing lives. Exit status
1 when a fighter was shot down on any seed (never with --idle). Needs xvfb and xdotool.
"""
import argparse
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)


def free_display():
    for n in range(140, 200):
        if not os.path.exists('/tmp/.X11-unix/X%d' % n) and not os.path.exists('/tmp/.X%d-lock' % n):
            return n
    raise RuntimeError('no free X display')


class Window:
    """Xvfb, the game in it, xdotool against it, and the polled report."""

    def __init__(self, build, seed, width=1280, height=720):
        self.dir = tempfile.mkdtemp(prefix='fight-window.')
        self.display = ':%d' % free_display()
        self.env = dict(os.environ, DISPLAY=self.display, SDL_AUDIODRIVER='dummy')
        self.env.pop('SDL_VIDEODRIVER', None)
        self.xvfb = subprocess.Popen(['Xvfb', self.display, '-screen', '0', '%dx%dx24' % (width, height), '-nolisten', 'tcp'],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists('/tmp/.X11-unix/X' + self.display[1:]):
                break
            time.sleep(0.05)
        self.report_path = os.path.join(self.dir, 'report.json')
        args = [os.path.join(build, 'app', 'brikora'), '--scene', 'Game', '--seed', str(seed), '--data-dir',
                os.path.join(self.dir, 'data'), '--ads', os.path.join(SOURCE, 'tests', 'e2e', 'ads', 'no_fill.json'),
                '--report', self.report_path, '--report-every', '0.1', '--size', '%dx%d' % (width, height)]
        self.log = open(os.path.join(self.dir, 'game.log'), 'w')
        self.game = subprocess.Popen(args, env=self.env, stdout=self.log, stderr=subprocess.STDOUT)
        for _ in range(200):
            if self.xdo_out(['search', '--pid', str(self.game.pid)]):
                break
            time.sleep(0.1)
        win = self.xdo_out(['search', '--pid', str(self.game.pid)]).split()
        if win:
            self.xdo(['windowactivate', '--sync', win[-1], 'windowfocus', win[-1]])

    def xdo(self, args):
        subprocess.run(['xdotool'] + args, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def xdo_out(self, args):
        return subprocess.run(['xdotool'] + args, env=self.env, capture_output=True, text=True).stdout.strip()

    def report(self):
        try:
            with open(self.report_path) as f:
                return json.load(f)
        except (OSError, ValueError):
            return None

    def wait(self, pred, limit):
        end = time.time() + limit
        while time.time() < end:
            r = self.report()
            if r is not None and pred(r):
                return r
            if self.game.poll() is not None:
                return None
            time.sleep(0.05)
        return None

    def click_button(self, name, limit=120):
        r = self.wait(lambda j: button(j, name) is not None, limit)
        if r is None:
            return False
        time.sleep(0.5)
        rect = button(r, name)['rect']
        self.xdo(['mousemove', str(int(rect[0] + rect[2] / 2)), str(int(rect[1] + rect[3] / 2))])
        time.sleep(0.1)
        self.xdo(['click', '1'])
        return True

    def stop(self):
        if self.game.poll() is None:
            self.game.terminate()
            try:
                self.game.wait(20)
            except subprocess.TimeoutExpired:
                self.game.kill()
                self.game.wait()
        self.xvfb.terminate()
        self.xvfb.wait()
        self.log.close()
        shutil.rmtree(self.dir, ignore_errors=True)


def button(r, name):
    for b in r.get('ui', {}).get('buttons', []):
        if b.get('name') == name and b.get('interactable'):
            return b
    return None


def bearing(r):
    """(turn, pitch, distance) to the nearest creature from where the player looks, or None."""
    c = (r.get('creatures') or {}).get('nearest')
    p = r.get('player') or {}
    if not isinstance(c, list) or 'position' not in p:
        return None
    pos, rot = p['position'], p['rotation']
    dx, dz = c[0] - pos[0], c[2] - pos[2]
    dy = c[1] - (pos[1] + 1.1)
    turn = math.remainder(math.degrees(math.atan2(dx, dz)) - rot[1], 360.0)
    pitch = math.degrees(math.atan2(-(dy - 0.5), math.hypot(dx, dz))) - rot[0]
    return turn, pitch, math.sqrt(dx * dx + dy * dy + dz * dz)


def play(build, seed, seconds, idle):
    w = Window(build, seed)
    try:
        return fight(w, seed, seconds, idle)
    except Exception as e:  # a broken run says what it saw
        return {'seed': seed, 'error': repr(e)}
    finally:
        w.stop()


def failure(w, seed, what):
    r = w.report() or {}
    with open(os.path.join(w.dir, 'game.log')) as f:
        log = f.read()[-600:]
    return {'seed': seed, 'error': what, 'exit': w.game.poll(), 'time_scale': r.get('time_scale'),
            'scene': r.get('active_scene'), 'frame': r.get('frame_count'), 'log': log}


def fight(w, seed, seconds, idle):
    r = None
    for _ in range(10):  # a click in the window's first frames may come before it takes input
        if not w.click_button('ObjectiveOkButton'):
            return failure(w, seed, 'the objective never showed')
        r = w.wait(lambda j: j.get('time_scale') == 1.0, 5)
        if r is not None:
            break
    if r is None:
        return failure(w, seed, 'the game never started')
    start = r.get('game_time', 0.0)
    downs, first_down, side = 0, None, 'a'
    frame = -1
    while True:
        # Every decision on a report newer than the last one acted on: the view it gives is
        # at most a report period old, as a person's reaction is.
        r = w.wait(lambda j: j.get('frame_count', 0) > frame, 30)
        if r is None:
            return failure(w, seed, 'the game ended or stopped reporting')
        frame = r.get('frame_count', 0)
        t = r.get('game_time', 0.0) - start
        if t >= seconds:
            break
        if r.get('fail_panel'):
            downs += 1
            if first_down is None:
                first_down = t
            if idle:
                break
            w.click_button('RespawnButton')
            w.wait(lambda j: not j.get('fail_panel') and j.get('time_scale') == 1.0, 30)
            continue
        if idle:
            continue
        b = bearing(r)
        if TRACE:
            TRACE.write('%.2f hp %s shots %s %s\n' % (t, (r.get('player') or {}).get('health'),
                                                   (r.get('creatures') or {}).get('shots'), b))
        if b is None:
            continue
        turn, pitch, distance = b
        if abs(turn) > 4 or abs(pitch) > 8:
            # Half the error at a time at 0.2 degrees a pixel: a hand closes in on the target,
            # and under Xvfb a relative move sometimes turns the view twice as far.
            px = round(max(-60, min(60, turn)) / 0.4) if abs(turn) > 4 else 0
            py = round(max(-30, min(30, pitch)) / 0.4) if abs(pitch) > 8 else 0
            w.xdo(['mousemove_relative', '--', str(px), str(py)])
            continue
        if distance > 6:
            if distance < 20:  # a few steps towards it
                w.xdo(['keydown', 'w'])
                time.sleep(0.15)
                w.xdo(['keyup', 'w'])
            continue
        w.xdo(['key', 'e'])
        # A short sidestep after each press, to one side and then the other, as a person
        # dodges while fighting.
        w.xdo(['keydown', side])
        time.sleep(0.1)
        w.xdo(['keyup', side])
        side = 'd' if side == 'a' else 'a'
    r = w.report() or {}
    p = r.get('player') or {}
    c = r.get('creatures') or {}
    return {'seed': seed, 'alive': downs == 0, 'downs': downs, 'first_down': first_down,
            'game_time': round(r.get('game_time', 0.0) - start, 1), 'health': p.get('health'),
            'kills': c.get('deaths'), 'shots': c.get('shots'), 'actions': p.get('actions'),
            'hurt_while_covered': p.get('hurt_while_covered')}


TRACE = None


def main():
    global TRACE
    ap = argparse.ArgumentParser()
    ap.add_argument('--build', default=os.path.join(SOURCE, 'build'))
    ap.add_argument('--seeds', default='1,2,3,5')
    ap.add_argument('--seconds', type=float, default=120)
    ap.add_argument('--idle', action='store_true')
    ap.add_argument('--trace', help='write what the player saw at each decision to this file')
    a = ap.parse_args()
    if a.trace:
        TRACE = open(a.trace, 'w')
    for tool in ('Xvfb', 'xdotool'):
        if not shutil.which(tool):
            sys.exit('fight-window: needs %s (apt-get install xvfb xdotool)' % tool)
    failed = False
    for seed in [int(s) for s in a.seeds.split(',')]:
        res = play(a.build, seed, a.seconds, a.idle)
        print(json.dumps(res), flush=True)
        failed |= not a.idle and not res.get('alive', False)
    sys.exit(1 if failed else 0)


if __name__ == '__main__':
    main()
