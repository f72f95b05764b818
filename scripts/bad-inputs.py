#!/usr/bin/env python3
"""Bad data files, FIFOs, argument values and `save write` inputs: none may hang, crash or trip a
sanitizer, and each must end the way a player or a tool user expects.

Each case runs the game or a tool with a time limit and sorts the result: ok, hang (time limit
reached), sanitizer (an AddressSanitizer or UndefinedBehaviorSanitizer report), crash (a signal),
or wrong (finished, but not as expected). Run it on the release and on the sanitizer build:

    python3 scripts/bad-inputs.py [--exe build/app/brikora] [--timeout 60]
"""
import argparse
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def zeros(n):
    return '[' + ','.join(['0'] * n) + ']'


class Runner:
    def __init__(self, exe, timeout, work):
        self.exe, self.timeout, self.work = exe, timeout, work
        self.n = 0

    def folder(self):
        self.n += 1
        d = os.path.join(self.work, 'case%d' % self.n)
        os.makedirs(d)
        return d

    def run(self, args, stdin=b'', env=None, as_user=None):
        e = dict(os.environ, SDL_AUDIODRIVER='dummy', SDL_VIDEODRIVER='offscreen',
                 ASAN_OPTIONS='detect_leaks=0', **(env or {}))
        try:
            prefix = [] if as_user is None else ['setpriv', '--reuid=%d' % as_user, '--regid=%d' % as_user,
                                                 '--clear-groups', '--']
            p = subprocess.run(prefix + [self.exe] + args, input=stdin, capture_output=True, env=e, timeout=self.timeout)
        except subprocess.TimeoutExpired:
            return 'hang', None, ''
        err = p.stderr.decode(errors='replace')
        if 'AddressSanitizer' in err or 'runtime error:' in err or 'LeakSanitizer' in err:
            return 'sanitizer', p.returncode, err
        if p.returncode < 0:
            return 'crash', p.returncode, err
        return 'done', p.returncode, err


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--exe', default='build/app/brikora')
    ap.add_argument('--timeout', type=float, default=60)
    a = ap.parse_args()
    work = tempfile.mkdtemp(prefix='bk-bad-')
    os.chmod(work, 0o755)  # the unreadable-save cases play as another user when run as root
    r = Runner(os.path.abspath(a.exe), a.timeout, work)
    results = []

    def game(name, extra_args, data_setup=None, root_setup=None, expect=0, check=None, as_user=None):
        data = r.folder()
        if data_setup:
            data_setup(data)
        env = {}
        if root_setup:  # a copy of the shipped data root with one file changed
            root = r.folder()
            shutil.copytree(os.path.join(ROOT, 'scenes', 'world'), os.path.join(root, 'scenes', 'world'))
            root_setup(root)
            env['BRIKORA_DATA_DIR'] = root
        report = os.path.join(data, 'report.json')
        kind, code, err = r.run(['--headless', '--data-dir', data, '--report', report] + extra_args, env=env,
                                as_user=as_user)
        note = ''
        if kind == 'done':
            if code != expect:
                kind, note = 'wrong', 'exit %d, not %d: %s' % (code, expect, err.strip()[-200:])
            elif check:
                note = check(data, report)
                kind = 'wrong' if note else 'ok'
            else:
                kind = 'ok'
        results.append((name, kind, note))

    def tool(name, args, stdin=b'', expect=2):
        kind, code, err = r.run(args, stdin)
        note = ''
        if kind == 'done':
            kind = 'ok' if code == expect else 'wrong'
            if kind == 'wrong':
                note = 'exit %d, not %d' % (code, expect)
        results.append((name, kind, note))

    # FIFOs where the game keeps its files.
    def fifo(name):
        return lambda d: os.mkfifo(os.path.join(d, name))

    def fifo_kept(name):
        def check(d, report):
            import stat
            return '' if stat.S_ISFIFO(os.lstat(os.path.join(d, name)).st_mode) else name + ' was replaced'
        return check

    game('FIFO at settings.json', ['--frames', '5'], fifo('settings.json'), check=fifo_kept('settings.json'))
    game('FIFO at GameData.fun', ['--frames', '5'], fifo('GameData.fun'), check=fifo_kept('GameData.fun'))
    fifo_dir = r.folder()
    os.mkfifo(os.path.join(fifo_dir, 'x.fun'))
    tool('save dump FIFO', ['save', 'dump', os.path.join(fifo_dir, 'x.fun')], expect=1)

    # A valid save that cannot be read right now (beside a missing or damaged settings store) must
    # be left exactly as it is: no write over it, no rename, a log line saying why.
    stored = os.path.join(work, 'stored.fun')
    subprocess.run([r.exe, 'save', 'write', stored], input=b'{"Coins": 12345, "Tools": [1, 1, 1, 1, 1]}', check=True)
    stored_bytes = open(stored, 'rb').read()

    def unreadable_save(how, settings_text):
        def setup(d):
            p = os.path.join(d, 'GameData.fun')
            shutil.copyfile(stored, p)
            if how == 'permission':
                os.chmod(p, 0)
            elif how == 'size':
                os.truncate(p, 9 << 20)  # sparse: the stored bytes stay at its head
            if settings_text is not None:
                with open(os.path.join(d, 'settings.json'), 'w') as f:
                    f.write(settings_text)
            if os.getuid() == 0:  # root reads any file: play as nobody, who owns the folder
                for dirpath, _, files in os.walk(d):
                    os.chown(dirpath, 65534, 65534)
                    for n in files:
                        os.chown(os.path.join(dirpath, n), 65534, 65534)
        return setup

    def untouched(size):
        def check(d, report):
            p = os.path.join(d, 'GameData.fun')
            if os.path.getsize(p) != size:
                return 'the save file was replaced'
            with open(p, 'rb') if os.access(p, os.R_OK) else open(os.devnull, 'rb') as f:
                head = f.read(len(stored_bytes))
            if head and head != stored_bytes:
                return 'the save file was changed'
            if os.path.exists(p + '.damaged'):
                return 'the save file was moved aside'
            try:
                log = open(os.path.join(d, 'brikora.log'), errors='replace').read()
            except OSError:
                return "no log file"
            return '' if 'cannot be read now' in log else 'no log line saying why'
        return check

    as_nobody = os.getuid() == 0
    for how in ('permission', 'size'):
        for label, text in (('missing', None), ('damaged', '{"FirstTimeChecking": ')):
            if how == 'permission' and not as_nobody and os.getuid() == 0:
                continue
            game('valid save unreadable (%s), settings %s' % (how, label), ['--frames', '30'],
                 unreadable_save(how, text), check=untouched(len(stored_bytes) if how == 'permission' else 9 << 20),
                 as_user=65534 if as_nobody else None)

    # World settings and catalogue: the game scene must come up with the player standing in a world
    # and a log line naming the bad value.
    play = os.path.join(work, 'play.json')
    with open(play, 'w') as f:
        json.dump({'events': [{'at': 0.5, 'click': 'ObjectiveOkButton'}]}, f)
    world_args = ['--scene', 'Game', '--script', play, '--seconds', '4']

    def stands(d, report):
        rep = json.load(open(report))
        pos = rep.get('player', {}).get('position')
        if not pos or not all(math.isfinite(v) for v in pos):
            return 'no finite player position: %r' % (pos,)
        if pos[1] < -5:
            return 'the player fell out of the world (y = %.1f)' % pos[1]
        if rep['log']['error'] < 1:
            return 'no error line about the bad value'
        return ''

    def settings(**changes):
        def setup(root):
            p = os.path.join(root, 'scenes', 'world', 'world_settings.json')
            s = json.load(open(p))
            s.update(changes)
            with open(p, 'w') as f:
                f.write(json.dumps(s).replace('Infinity', '1e30'))
        return setup

    big = 2147483647
    for name, changes in [
            ('playerFOV INT_MAX', {'playerFOV': [big, big, big]}),
            ('initialFOVMultiplier INT_MAX', {'initialFOVMultiplier': big}),
            ('fractalLevel 1e30', {'fractalLevel': 1e30}),
            ('chunkSize [1,1,1]', {'chunkSize': [1, 1, 1]}),
            ('initialFOVMultiplier 1000', {'initialFOVMultiplier': 1000}),
            ('fractalLevel 100000', {'fractalLevel': 100000}),
            ('playerFOV 100000', {'playerFOV': [100000, 100000, 100000]}),
            ('playerFOV 0', {'playerFOV': [0, 0, 0]}),
            ('heightMultiplier 1e30', {'heightMultiplier': 1e30}),
            ('waterLevel 1e30', {'waterLevel': 1e30})]:
        game('world_settings.json ' + name, world_args, root_setup=settings(**changes), check=stands)

    def airy_catalogue(root):
        with open(os.path.join(root, 'scenes', 'world', 'blocks.json'), 'w') as f:
            json.dump({'materials': [{'name': 'M', 'atlas': 'blocks'}],
                       'blocks': [{'name': 'Air'}, {'name': 'Glass', 'tiles': [1] * 6}]}, f)
    game('catalogue without well-known blocks', world_args, root_setup=airy_catalogue, check=stands)

    def fifo_in_root(name):
        def setup(root):
            p = os.path.join(root, 'scenes', 'world', name)
            os.remove(p)
            os.mkfifo(p)
        return setup
    for name in ('blocks.json', 'world_settings.json'):
        game('FIFO at ' + name, world_args, root_setup=fifo_in_root(name), check=stands)

    # Remote configuration, ad behaviour and analytics files: a hostile file keeps the defaults
    # with a log line; it never hangs, crashes or freezes a panel open.
    def write(name, text):
        def setup(d):
            p = os.path.join(d, name)
            os.makedirs(os.path.dirname(p), exist_ok=True)
            with open(p, 'w') as f:
                f.write(text)
        return setup

    def log_text(d):
        try:
            return open(os.path.join(d, 'brikora.log'), errors='replace').read()
        except OSError:
            return ''

    def remote_is(**values):
        def check(d, report):
            rc = json.load(open(report)).get('remote_config', {})
            wrong = {k: rc.get(k) for k, v in values.items() if rc.get(k) != v}
            return 'remote values %r' % wrong if wrong else ''
        return check

    def log_says(part, also=None):
        def check(d, report):
            if part not in log_text(d):
                return 'no log line with %r' % part
            return also(d, report) if also else ''
        return check

    deep = '{"deviceIds": ' + '[' * 100000 + ']' * 100000 + '}'
    remote_args = ['--frames', '30']
    game('remote_config.json nested 100,000 deep', remote_args, write('remote_config.json', deep),
         check=log_says('nested deeper than', remote_is(timerAD=60, Rate_us_popup=60, deviceIds=[])))
    game('remote countdowns 0 and -5', remote_args,
         write('remote_config.json', '{"Delvic2_60s_Street_Varnholt": 0, "Rate_us_popup": -5, "adDelayTime_sdk": 12.9}'),
         check=remote_is(timerAD=60, Rate_us_popup=60, adDelayTime_sdk=12))
    game('remote keys "", "e", "Settings"', remote_args + ['--verbose'],
         write('remote_config.json', '{"": "garbage", "e": "garbage", "Settings": "garbage"}'),
         check=lambda d, rep: 'a record took a part of its name' if 'Data: garbage' in log_text(d) else '')
    game('remote _throttle_seconds 1e300', remote_args, write('remote_config.json', '{"_throttle_seconds": 1e300}'),
         check=log_says('_throttle_seconds'))
    game('FIFO at ads.json', ['--frames', '10'], fifo('ads.json'), check=fifo_kept('ads.json'))
    ads_fifo = os.path.join(r.folder(), 'ads-fifo')
    os.mkfifo(ads_fifo)
    game('--ads FIFO', ['--frames', '10', '--ads', ads_fifo], check=log_says('could not be read'))
    game('ads.json of 2 MB', ['--frames', '10'], write('ads.json', '{"initSeconds": 1' + ' ' * (2 << 20) + '}'),
         check=log_says('could not be read'))
    game('ads.json nested 100,000 deep', ['--frames', '10'], write('ads.json', '{"rewarded": ' + deep[14:]),
         check=log_says('is malformed'))
    game('FIFO at analytics/events.jsonl', ['--seconds', '62'],  # Session_1_Minutes is the first event
         lambda d: (os.makedirs(os.path.join(d, 'analytics')), os.mkfifo(os.path.join(d, 'analytics', 'events.jsonl'))),
         check=log_says('Analytics: cannot open'))

    def whole_lines(*names):
        def check(d, report):
            for n in names:
                p = os.path.join(d, n)
                text = open(p, 'rb').read() if os.path.exists(p) else b''
                if text and not text.endswith(b'\n'):
                    return n + ' ends inside a line'
                if n.endswith('.jsonl'):
                    for line in text.splitlines():
                        try:
                            json.loads(line)
                        except ValueError:
                            return '%s holds a torn line: %r' % (n, line[:60])
            return ''
        return check

    game('events.jsonl and brikora.log with torn tails', ['--seconds', '62'],
         lambda d: (write('analytics/events.jsonl', '{"t":1,"name":"a"}\n{"t":4.03,"utc":"20')(d),
                    write('brikora.log', 'whole\nhalf a li')(d)),
         check=whole_lines('analytics/events.jsonl', 'brikora.log'))
    if os.getuid() == 0 and shutil.which('mount'):
        # A full disk: the data folder on a small tmpfs, filled up before the run.
        def full_disk(d):
            if subprocess.run(['mount', '-t', 'tmpfs', '-o', 'size=256k', 'tmpfs', d]).returncode != 0:
                return
            with open(os.path.join(d, 'filler'), 'wb') as f:
                try:
                    f.write(b'x' * (256 << 10))
                except OSError:
                    pass
            os.truncate(os.path.join(d, 'filler'), (256 << 10) - 6000)  # room for a few lines only

        def full_check(d, report):
            note = whole_lines('analytics/events.jsonl', 'brikora.log')(d, report)
            subprocess.run(['umount', '-l', d])
            return note
        game('full disk (tmpfs)', ['--seconds', '62'], full_disk, check=full_check)

    game('PlayerX of 10 kB in settings.json', ['--scene', 'MainMenu', '--frames', '5'],
         write('settings.json', json.dumps({'PlayerX': {'string': 'W' * 10000}, 'FirstRun': {'int': 1}})),
         check=lambda d, rep: '' if json.load(open(rep))['profile']['name'] == 'W' * 16
         else 'the name is %d characters' % len(json.load(open(rep))['profile']['name']))

    # Arguments and scripts.
    game('--dt 1e-300 --seconds 1', ['--dt', '1e-300', '--seconds', '1'], expect=2)
    game('--frames 2147483648', ['--frames', '2147483648'], expect=2)
    game('--script /dev/zero', ['--script', '/dev/zero'], expect=2)
    look = os.path.join(work, 'look.json')
    with open(look, 'w') as f:
        f.write('{"events": [{"at": 0, "look": [1e300, 0], "for": 1}]}')
    game('script look [1e300, 0]', ['--script', look, '--frames', '30'], expect=2)

    # save write inputs.
    out = os.path.join(r.folder(), 'GameData.fun')
    for name, text in [('Coins 1e400', '{"Coins": 1e400}'),
                       ('array of 2^20 + 1', '{"Tools": %s}' % zeros((1 << 20) + 1)),
                       ('text over 1 MiB', '{"LastRewardTime": "%s"}' % ('x' * ((1 << 20) + 1))),
                       ('file over the size limit', '{"Tools": %s, "rv": %s}' % (zeros(1 << 20), zeros(1 << 20))),
                       ('Sound 1e39', '{"Sound": 1e39}')]:
        tool('save write ' + name, ['save', 'write', out], text.encode())

    shutil.rmtree(work, ignore_errors=True)
    width = max(len(n) for n, _, _ in results)
    for name, kind, note in results:
        print('%-*s  %-9s %s' % (width, name, kind, note))
    counts = {k: sum(1 for _, kk, _ in results if kk == k) for k in ('ok', 'hang', 'sanitizer', 'crash', 'wrong')}
    print('%d cases: ' % len(results) + ', '.join('%s %d' % kv for kv in counts.items()))
    return 0 if counts['ok'] == len(results) else 1


if __name__ == '__main__':
    sys.exit(main())
