#!/usr/bin/env python3
"""The page heard through a real screen reader: Debian's Orca reads Chromium
on a private X display (Xvfb), in a private D-Bus session, with speech sent
to no sound device; Orca's debug log records every utterance. The coward
road is played by ear: from the welcome to the name prompt the game's lines
must be spoken in order; the master's name typed at the prompt is echoed key
by key and never said again; every flush of two lines or more is spoken in
the order written, to the coward ending's last line. It prints how many
flushes were spoken out of order and how often the reply was said again.

    orca_test.py

KRADOX_SITE is the built site, KRADOX_EXPECTED the lines the same game says
in virtual time, flush by flush (screen_oracle). Exits 77 (skipped), saying
why, where Orca, Xvfb, D-Bus, xdotool or Chromium is missing, or where Orca
does not come up. Everything it starts it stops by process id; the whole run
is bounded. One Orca per user at a time: run it under
`flock /tmp/kradox-orca.lock` beside other Orca tests.
"""

import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
SKIP = 77
BUDGET = float(os.environ.get("KRADOX_ORCA_BUDGET", "100"))  # seconds for the whole run, start-up included
# An utterance in Orca's debug log, with the voice's settings after it (in
# brackets after a terminal's); one of several lines goes on on lines of its
# own, indented.
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)'(?:\[? ?\{|$)", re.M | re.S)
CONTINUED = re.compile(r'\n {18}')
# What Orca says for a line of punctuation alone.
SAID_AS = {'?': 'question'}
REPLY = 'Grand Master Kradox'
LAST_LINE = 'Press any key to go home to you mum.'


def skip(why):
    print(f'SKIP: {why}')
    sys.exit(SKIP)


def need_tools(tools=None):
    """Skips, naming the packages, unless `tools` (a program's name and its
    package: Chromium's run's by default) and Orca's speech are here."""
    tools = tools or {'orca': 'orca', 'Xvfb': 'xvfb', 'xdotool': 'xdotool',
                      'dbus-run-session': 'dbus', 'chromium': 'chromium'}
    missing = [pkg for tool, pkg in tools.items() if not shutil.which(tool)]
    if not os.path.exists('/usr/libexec/at-spi-bus-launcher'):
        missing.append('at-spi2-core')
    if not os.path.exists('/usr/lib/speech-dispatcher-modules/sd_espeak-ng'):
        missing.append('speech-dispatcher-espeak-ng')
    if missing:
        skip(f'missing: {" ".join(missing)} (bash .ci/install-deps installs them)')


class Run:
    """The processes of one run, stopped in reverse order by their ids."""

    def __init__(self, root):
        self.root = root
        self.procs = []
        self.deadline = time.monotonic() + BUDGET

    def left(self):
        return max(0.0, self.deadline - time.monotonic())

    def start(self, args, **kw):
        kw.setdefault('stdout', subprocess.DEVNULL)
        kw.setdefault('stderr', subprocess.DEVNULL)
        p = subprocess.Popen(args, start_new_session=True, **kw)
        self.procs.append(p)
        return p

    def stop(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
                try:
                    p.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    os.killpg(p.pid, signal.SIGKILL)
                    p.wait()


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        f.write(text)


def private_home(root):
    """HOME and every XDG folder in `root`, speech to no sound device, and
    Orca's settings with its debug log written line by line."""
    env = dict(os.environ)
    for name in ['HOME', 'XDG_CONFIG_HOME', 'XDG_DATA_HOME', 'XDG_CACHE_HOME',
                 'XDG_STATE_HOME', 'XDG_RUNTIME_DIR']:
        path = os.path.join(root, name.lower())
        os.makedirs(path, mode=0o700, exist_ok=True)
        env[name] = path
    write(os.path.join(env['XDG_CONFIG_HOME'], 'speech-dispatcher', 'speechd.conf'),
          'AudioOutputMethod "libao"\n'
          'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n'
          'DefaultModule espeak-ng\n')
    write(os.path.join(env['HOME'], '.libao'), 'default_driver=null\n')
    prefs = os.path.join(root, 'orca')
    write(os.path.join(prefs, 'orca-customizations.py'),
          'from orca import debug\n'
          'if debug.debugFile:\n'
          '    debug.debugFile.reconfigure(line_buffering=True)\n')
    env.pop('AT_SPI_BUS_ADDRESS', None)
    return env, prefs


def spoken(log_path):
    try:
        with open(log_path, errors='replace') as f:
            text = f.read()
    except FileNotFoundError:
        return []
    return [CONTINUED.sub('\n', m.group(1)) for m in SPOKEN.finditer(text)]


def tail(path, lines=15):
    try:
        with open(path, errors='replace') as f:
            return ''.join(f.readlines()[-lines:])
    except FileNotFoundError:
        return '(no log)'


def stray(root):
    """The processes that ours left running on their own (speech-dispatcher
    daemonizes): those whose command line names our private folder."""
    found = []
    for pid in os.listdir('/proc'):
        if pid.isdigit():
            try:
                with open(f'/proc/{pid}/cmdline', 'rb') as f:
                    if root.encode() in f.read():
                        found.append(int(pid))
            except OSError:
                pass
    return found


def start_orca(run):
    """Xvfb on a free display, the accessibility bus and Orca, in a private
    home in the run's folder; once Orca listens, the environment to start
    programs in and the path of Orca's log. Skips where any does not come up."""
    env, prefs = private_home(run.root)
    read, wrote = os.pipe()
    run.start(['Xvfb', '-displayfd', str(wrote), '-screen', '0', '1280x1024x24',
               '-nolisten', 'tcp'], pass_fds=(wrote,), env=env)
    os.close(wrote)
    with os.fdopen(read) as f:
        display = f.readline().strip()
    if not display:
        skip('Xvfb did not start')
    env['DISPLAY'] = f':{display}'
    run.start(['/usr/libexec/at-spi-bus-launcher', '--launch-immediately'], env=env)
    log = os.path.join(run.root, 'orca.log')
    run.start(['orca', '-u', prefs, f'--debug-file={log}'], env=env)
    try:
        wait_for(run, 'Orca', lambda: any('Screen reader on' in s for s in spoken(log)))
    except AssertionError:
        skip('Orca did not come up on this machine (no "Screen reader on." within '
             f'{BUDGET:.0f} s); the end of its log:\n' + tail(log))
    return env, log


def finish(run):
    """Stops what the run started: Orca first, given a moment to write its
    log, then the rest by process id, then what they left running on their
    own; the run's folder is removed unless KRADOX_ORCA_KEEP is set."""
    for p in run.procs:
        if p.args[0] == 'orca' and p.poll() is None:
            p.send_signal(signal.SIGTERM)
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                pass
    run.stop()
    for pid in stray(run.root):
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
    if not os.environ.get('KRADOX_ORCA_KEEP'):
        shutil.rmtree(run.root, ignore_errors=True)
    else:
        print(f'kept {run.root}')


def in_private_bus(script):
    """Runs `script --inside` in a private session bus, which ends with the
    run, and exits with its status. The bus's own chatter is shown only when
    the run fails."""
    try:
        r = subprocess.run(['dbus-run-session', '--', sys.executable, os.path.abspath(script),
                            '--inside'], timeout=BUDGET + 30, capture_output=True, text=True)
    except subprocess.TimeoutExpired:
        sys.exit('the run took too long')
    print(r.stdout, end='')
    if r.returncode not in (0, SKIP):
        print(r.stderr, end='', file=sys.stderr)
    sys.exit(r.returncode)


def wait_for(run, what, pred, step=0.1):
    while run.left() > 0:
        got = pred()
        if got:
            return got
        time.sleep(step)
    raise AssertionError(f'timed out waiting for {what}')


def type_keys(run, env, text):
    """Types `text` into Chromium's window on the run's display, as a
    keyboard would, 120 ms a key, giving the window the focus first."""
    window = subprocess.run(['xdotool', 'search', '--sync', '--onlyvisible', '--class',
                             'chromium'], env=env, capture_output=True, text=True,
                            timeout=max(1.0, run.left())).stdout.split()
    assert window, 'no Chromium window'
    subprocess.run(['xdotool', 'windowfocus', '--sync', window[0]], env=env,
                   timeout=max(1.0, run.left()))
    subprocess.run(['xdotool', 'type', '--delay', '120', text], env=env,
                   timeout=max(1.0, run.left()))


def find(text, line, at):
    """Where `line` is first said in `text` from `at` (as itself, or as Orca
    says it alone), or -1."""
    found = [i for i in (text.find(w, at) for w in [line, SAID_AS.get(line, line)]) if i >= 0]
    return min(found) if found else -1


def in_order(want, said):
    """The first line of `want` not found, in order, in the utterances (each
    may hold lines within more that Orca says), or None."""
    text = '\n'.join(said)
    at = 0
    for line in want:
        i = find(text, line, at)
        if i < 0:
            return line
        at = i + len(line)
    return None


def out_of_order(batches, said):
    """The flushes of two lines or more whose lines Orca did not speak in
    the order written: each line looked for after the one before it, from
    where the flush's first line was heard (after the previous flush's
    first line). A line that Orca spoke only before its predecessor counts
    its flush as out of order; one never spoken, as unheard."""
    text = '\n'.join(said)
    wrong, unheard, start = [], [], 0
    for batch in batches:
        first = find(text, batch[0], start)
        if first < 0:
            unheard.append(batch)
            continue
        start = first + 1
        if len(batch) < 2:
            continue
        at = first + len(batch[0])
        for line in batch[1:]:
            i = find(text, line, at)
            if i < 0:
                (wrong if find(text, line, 0) >= 0 else unheard).append(batch)
                break
            at = i + len(line)
    return wrong, unheard


def said_again(said, reply):
    """How often an utterance holds the reply as a line of its own (its echo
    comes key by key)."""
    return sum(1 for s in said for line in s.split('\n') if line.strip() == reply)


def inside():
    """The run itself, inside its private D-Bus session."""
    sys.path.insert(0, HERE)
    from browser_harness import Site  # noqa: E402
    with open(os.environ['KRADOX_EXPECTED']) as f:
        expected = json.load(f)
    want = expected['said_name_prompt']
    # The reply is heard as it is typed, not with the flush that ends it.
    batches = [b for b in ([line for line in batch if line != REPLY]
                           for batch in expected['batches_coward']) if b]
    root = tempfile.mkdtemp(prefix='kradox-orca-')
    run = Run(root)
    site = None
    try:
        env, log = start_orca(run)
        site = Site(os.environ['KRADOX_SITE'])
        profile = os.path.join(root, 'chromium')
        chromium = shutil.which('chromium')
        flags = ['--user-data-dir=' + profile, '--no-first-run', '--no-default-browser-check',
                 '--password-store=basic', '--disable-gpu', '--force-renderer-accessibility',
                 '--window-size=1280,1024', '--disable-background-networking',
                 '--disable-component-update', '--disable-sync']
        if os.geteuid() == 0:
            flags.append('--no-sandbox')
        run.start([chromium, *flags, site.url], env=env)
        missing = None

        def heard_all():
            nonlocal missing
            missing = in_order(want, spoken(log))
            return missing is None
        try:
            wait_for(run, 'the lines', heard_all, step=0.25)
        except AssertionError:
            said = '\n  '.join(spoken(log))
            raise AssertionError(f'Orca did not say "{missing}" in its place; it said:\n  {said}')
        # The master's name typed at the prompt is echoed: the reply field has
        # the focus.
        before = len(spoken(log))
        type_keys(run, env, REPLY)
        wait_for(run, 'the echo of "K"',
                 lambda: any(s.strip() == 'K' for s in spoken(log)[before:]), step=0.25)
        subprocess.run(['xdotool', 'key', 'Return'], env=env, timeout=max(1.0, run.left()))
        # No key now: whatever the page says is heard to the end.
        wait_for(run, f'"{LAST_LINE}"', lambda: any(LAST_LINE in s for s in spoken(log)),
                 step=0.25)
        time.sleep(2)
        said = spoken(log)
        print('Orca said:\n  ' + '\n  '.join(s.replace('\n', ' / ') for s in said))
        wrong, unheard = out_of_order(batches, said)
        many = sum(1 for b in batches if len(b) > 1)
        again = said_again(said[before:], REPLY)
        print(f'flushes of two lines or more spoken out of order: {len(wrong)} of {many}')
        print(f'flushes never heard: {len(unheard)} of {len(batches)}')
        print(f'the reply said again after it was typed: {again} times')
        assert not wrong, f'spoken out of order: {wrong}'
        assert not unheard, f'never heard: {unheard}'
        assert again == 0, f'"{REPLY}" was said again {again} times'
    finally:
        finish(run)
        if site:
            site.close()
    print('browser.orca: passed')


def main():
    if len(sys.argv) > 1 and sys.argv[1] == '--inside':
        inside()
        return
    need_tools()
    in_private_bus(__file__)


if __name__ == '__main__':
    main()
