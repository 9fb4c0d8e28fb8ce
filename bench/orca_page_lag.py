#!/usr/bin/python3
"""How late Orca leaves a listener on the page, in real time (not a test: it
prints figures and asserts nothing).

    flock /tmp/kradox-orca.lock /usr/bin/python3 bench/orca_page_lag.py build-web/site

The coward road ("Hero", then "a", "d", "b") is played by ear: Orca reads
Chromium on a private X display, its speech played at espeak-ng's real rate
into a PulseAudio null sink, and each answer is typed only once Orca has
finished saying the prompt, no key pressed during pauses. A prompt's lag is
the time from its flush reaching the page's log (a MutationObserver's clock)
to the end of the utterance that says its last line (speech-dispatcher's END
callback). It prints every utterance's begin and end, each prompt's lag and
the worst.
"""

import json
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True
# Real speech takes longer than the test's whole run.
os.environ.setdefault('KRADOX_ORCA_BUDGET', '240')
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'tests', 'web'))
import orca_test  # noqa: E402

ANSWERS = ['Hero', 'a', 'd', 'b']
LAST_LINE = orca_test.LAST_LINE
EVENTS = 'speech-events.jsonl'

# Every utterance Orca sends to speech-dispatcher, with when it began, ended
# or was cancelled (the callbacks come on speech-dispatcher's own thread).
SPEAK_HOOK = '''
import json, threading, time
from orca import speechdispatcherfactory as _sdf
import speechd as _speechd
_events = open(%r, 'a', buffering=1)
_lock = threading.Lock()
_count = [0]
_kinds = {_speechd.CallbackType.BEGIN: 'begin', _speechd.CallbackType.END: 'end',
          _speechd.CallbackType.CANCEL: 'cancel'}
_plain_speak = _sdf.SpeechServer._speak

def _write(**fields):
    with _lock:
        _events.write(json.dumps(fields) + '\\n')

def _timed_speak(self, text, acss, **kwargs):
    _count[0] += 1
    n = _count[0]
    said = text if isinstance(text, str) else ''
    _write(id=n, kind='sent', t=time.time(), text=said)
    theirs = kwargs.get('callback')
    types = list(kwargs.get('event_types') or [])

    def heard(kind, *args, **kw):
        if kind in _kinds:
            _write(id=n, kind=_kinds[kind], t=time.time())
        if theirs and (not types or kind in types):
            theirs(kind, *args, **kw)
    kwargs['callback'] = heard
    kwargs['event_types'] = list(set(types) | set(_kinds))
    return _plain_speak(self, text, acss, **kwargs)

_sdf.SpeechServer._speak = _timed_speak
'''

# Each entry the log gains, with its lines and the wall clock's time.
WATCH_LOG = '''
window.kradoxFlushes = [];
new MutationObserver((records) => {
  const at = performance.timeOrigin + performance.now();
  for (const r of records) {
    if (!r.target || r.target.id !== 'log') continue;
    for (const node of r.addedNodes) {
      const lines = [];
      for (const c of node.childNodes) {
        if (c.nodeType === Node.TEXT_NODE) lines.push(c.textContent);
      }
      window.kradoxFlushes.push({t: at / 1000, lines});
    }
  }
}).observe(document, {childList: true, subtree: true});
'''

RUN = None
PLAIN_HOME = orca_test.private_home


def private_home_with_sound(root):
    """Orca's private home, its speech played through PulseAudio's null sink
    at the voice's real rate, every utterance timed."""
    env, prefs = PLAIN_HOME(root)
    runtime = env['XDG_RUNTIME_DIR']
    socket = os.path.join(runtime, 'pulse', 'native')
    os.makedirs(os.path.dirname(socket), exist_ok=True)
    RUN.start(['pulseaudio', '-n', '--daemonize=no', '--exit-idle-time=-1',
               '--use-pid-file=no', '-L', 'module-null-sink sink_name=nul',
               '-L', f'module-native-protocol-unix auth-anonymous=1 socket={socket}'],
              env=env)
    orca_test.wait_for(RUN, 'PulseAudio', lambda: os.path.exists(socket))
    env['PULSE_SERVER'] = f'unix:{socket}'
    orca_test.write(os.path.join(env['XDG_CONFIG_HOME'], 'speech-dispatcher', 'speechd.conf'),
                    'AudioOutputMethod "pulse"\n'
                    'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n'
                    'DefaultModule espeak-ng\n')
    with open(os.path.join(prefs, 'orca-customizations.py'), 'a') as f:
        f.write(SPEAK_HOOK % os.path.join(root, EVENTS))
    return env, prefs


def events(root):
    try:
        with open(os.path.join(root, EVENTS)) as f:
            return [json.loads(line) for line in f if line.strip()]
    except FileNotFoundError:
        return []


def utterances(root):
    """The utterances sent, each with its text and when it began and ended
    (or was cancelled), in the order sent."""
    by_id = {}
    for e in events(root):
        u = by_id.setdefault(e['id'], {'text': '', 'sent': None, 'begin': None,
                                       'end': None, 'cancel': None})
        if e['kind'] == 'sent':
            u['text'] = e['text']
        u[e['kind']] = e['t']
    return [by_id[k] for k in sorted(by_id)]


def says(text, line):
    return line in text or orca_test.SAID_AS.get(line, line) in text


def heard(root, line, since):
    """The first utterance sent after `since` that says `line`, once it has
    finished (or was cut), or None."""
    for u in utterances(root):
        if u['sent'] is not None and u['sent'] >= since - 0.05 and says(u['text'], line):
            return u if (u['end'] or u['cancel']) else None
    return None


def quiet(root, seconds=1.5):
    """True once Orca has said everything it sent and nothing for `seconds`."""
    said = utterances(root)
    if not said or any(not (u['end'] or u['cancel']) for u in said):
        return False
    return time.time() - max(u['end'] or u['cancel'] for u in said) > seconds


def chromium_on(env, root, url):
    """Chromium on Orca's display, driven by Selenium, the log watched from
    the page's first script. The page is opened once Orca has done with the
    browser's own window, so that what it says first is the page's."""
    from browser_harness import DRIVER, CHROMIUM, Options, Service, webdriver
    o = Options()
    o.binary_location = CHROMIUM
    for flag in ['--disable-gpu', '--no-first-run', '--no-default-browser-check',
                 '--password-store=basic', '--force-renderer-accessibility',
                 '--window-size=1280,1024', '--disable-background-networking',
                 '--disable-component-update', '--disable-sync',
                 '--user-data-dir=' + os.path.join(root, 'chromium')]:
        o.add_argument(flag)
    if os.geteuid() == 0:
        o.add_argument('--no-sandbox')
    d = webdriver.Chrome(service=Service(DRIVER, env=env), options=o)
    d.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': WATCH_LOG})
    orca_test.wait_for(RUN, 'Orca to be done with the new window', lambda: quiet(root))
    d.get(url)
    return d


def flushes(d):
    return d.execute_script('return window.kradoxFlushes || []')


def reading(d):
    return d.execute_script('return !!(window.kradox && window.kradox.cursor().shown)')


def type_reply(run, env, text):
    orca_test.type_keys(run, env, text)
    subprocess.run(['xdotool', 'key', 'Return'], env=env, timeout=max(1.0, run.left()))


def inside():
    global RUN
    from browser_harness import Site
    root = orca_test.tempfile.mkdtemp(prefix='kradox-orca-lag-')
    RUN = orca_test.Run(root)
    orca_test.private_home = private_home_with_sound
    site, d = None, None
    lags = []
    try:
        env, _ = orca_test.start_orca(RUN)
        site = Site(os.environ.get('KRADOX_SITE') or sys.argv[2])
        d = chromium_on(env, root, site.url)
        for answer in ANSWERS + [None]:
            if answer is None:
                orca_test.wait_for(RUN, f'"{LAST_LINE}"', lambda: any(
                    LAST_LINE in line for f in flushes(d) for line in f['lines']), step=0.03)
            else:
                orca_test.wait_for(RUN, 'a prompt', lambda: reading(d), step=0.03)
            prompt = [f for f in flushes(d) if f['lines']][-1]
            last = prompt['lines'][-1]
            u = orca_test.wait_for(RUN, f'"{last}" to be said',
                                   lambda: heard(root, last, prompt['t']), step=0.03)
            done = u['end'] or u['cancel']
            # A prompt's own mark is named by the line it marks.
            named = prompt['lines'][-2] if last == '?' and len(prompt['lines']) > 1 else last
            lags.append((done - prompt['t'], named, 'cut' if u['cancel'] else ''))
            if answer is not None:
                type_reply(RUN, env, answer)
                orca_test.wait_for(RUN, 'the reply to be read', lambda: not reading(d), step=0.03)
        time.sleep(1)
    finally:
        report(root, lags)
        if d:
            d.quit()
        orca_test.finish(RUN)
        if site:
            site.close()


def report(root, lags):
    """Every utterance, then the prompts' lags so far and the worst."""
    start = utterances(root)[0]['sent'] if utterances(root) else 0
    print("utterances (seconds from Orca's first: sent, began, ended or cut):")
    for u in utterances(root):
        def at(key):
            return f'{u[key] - start:7.2f}' if u[key] else '      -'
        ending = at('end') if u['end'] else (at('cancel') + ' cut')
        print(f"  {at('sent')} {at('begin')} {ending}  {u['text'][:70]!r}")
    print('prompt lags (flush in the log to the end of its last line):')
    for lag, last, how in lags:
        print(f'  {lag:6.2f} s  "{last}" {how}')
    if lags:
        print(f'worst prompt lag: {max(lag for lag, _, _ in lags):.2f} s')


def main():
    if len(sys.argv) > 1 and sys.argv[1] == '--inside':
        inside()
        return
    if len(sys.argv) > 1:
        os.environ['KRADOX_SITE'] = os.path.abspath(sys.argv[1])
    if not os.environ.get('KRADOX_SITE'):
        sys.exit('usage: orca_page_lag.py SITE')
    orca_test.need_tools({'orca': 'orca', 'Xvfb': 'xvfb', 'xdotool': 'xdotool',
                          'dbus-run-session': 'dbus', 'chromium': 'chromium',
                          'chromedriver': 'chromium-driver', 'pulseaudio': 'pulseaudio'})
    orca_test.in_private_bus(__file__)


if __name__ == '__main__':
    main()
