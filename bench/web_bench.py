#!/usr/bin/env python3
"""Figures of the browser edition, measured in Debian's headless Chromium on
a server on 127.0.0.1 (reported, never asserted):

- the site's size, raw and gzipped, in all and for the game's page alone;
- navigation to the first screen (performance.now() at the first render
  that shows the welcome), with a fresh profile and on a reload;
- navigation to the first complete screen (the whole welcome flood painted:
  a MutationObserver sees its rows, then the frame that paints them ends),
  with a fresh profile, beside xterm.js alone writing the same bytes (the
  game's first frame, from the site's kradox-first-frame.js, at the font
  size the page chose)
  and a plain page showing the same text, by turns;
- the first keys of a fresh browser at the name prompt, reached with no key
  pressed: the first key, a second typed 50 ms after it, and later keys
  (from the key-down's timeStamp to the end of the frame that paints its
  echo);
- a key-down to its echo on the screen at the name prompt (letters and
  Backspaces), from the event's timeStamp to the first change of the
  screen's DOM text (a MutationObserver) and to the end of the first frame
  that paints it (a requestAnimationFrame wrapper, installed before the
  page's scripts, marks a frame open from its first callback until a message
  posted then arrives, which is after the frame's paint and commit; xterm.js
  renders inside such a callback, so its change is painted in that frame, a
  plain page's in the next), beside xterm.js alone (bench/web/
  xterm_alone.html: the same widget, the echo written into it) and a plain
  page (bench/web/plain.html: the echo set as an element's text), measured
  the same way in the same run, by turns;
- the CPU while the page waits at a prompt and in an 8 s pause, over 5 s,
  beside a blank page (bench/web/blank.html) and xterm.js alone: the page's
  own task time (Performance.getMetrics' TaskDuration) and all of Chromium's
  processes (from /proc);
- the memory over 100 bouts: the game's heap in use, the page's JavaScript
  heap after a collection, and its DOM nodes.

    cmake --workflow --preset web
    /usr/bin/python3 bench/web_bench.py [build-web/site] [--bouts N] [--only first]

"""

import argparse
import gzip
import json
import os
import re
import shutil
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'tests', 'web'))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree

from browser_harness import NAME_PROMPT, WELCOME_ROW, Page, Site, browser  # noqa: E402

# What the game's page loads; the rest of the site is the recording's page.
GAME_PAGE = ['index.html', 'kradox.css', 'xterm.css', 'kradox.js', 'xterm.mjs',
             'kradox-first-frame.js', 'kradox-fighter.js', 'kradox-fighter.wasm']
CLK_TCK = os.sysconf('SC_CLK_TCK')
# The reference pages in bench/web, served beside the site as bench-*.html.
REFERENCES = ['xterm_alone.html', 'plain.html', 'blank.html']


def kib(n):
    return f'{n / 1024:.1f} KiB'


def site_sizes(site):
    print('== the site (raw, gzip -9)')
    total = [0, 0]
    page = [0, 0]
    for name in sorted(os.listdir(site)):
        path = os.path.join(site, name)
        if not os.path.isfile(path):
            continue
        with open(path, 'rb') as f:
            data = f.read()
        raw, packed = len(data), len(gzip.compress(data, 9))
        print(f'  {name:28} {raw:8} {packed:8}')
        total = [total[0] + raw, total[1] + packed]
        if name in GAME_PAGE:
            page = [page[0] + raw, page[1] + packed]
    print(f'  all files: {kib(total[0])} raw, {kib(total[1])} gzipped')
    print(f'  the game page: {kib(page[0])} raw, {kib(page[1])} gzipped')


def first_screen_at(driver):
    p = Page(driver)
    return p.wait('the first screen', lambda: driver.execute_script(
        'return window.kradox && window.kradox.firstScreenAt()'), timeout=60)


def first_screen(server, tmp, runs):
    cold, warm = [], []
    for i in range(runs):
        d = browser(os.path.join(tmp, f'profile-first-{i}'))
        try:
            d.get(server.url)
            cold.append(first_screen_at(d))
            d.get(server.url + '?again')
            warm.append(first_screen_at(d))
        finally:
            d.quit()
    print('== navigation to the first screen (ms)')
    print(f'  fresh profile: median {statistics.median(cold):.0f}, '
          f'min {min(cold):.0f}, max {max(cold):.0f} ({runs} runs)')
    print(f'  reload:        median {statistics.median(warm):.0f}, '
          f'min {min(warm):.0f}, max {max(warm):.0f}')


# Installed before any script of the page runs: every requestAnimationFrame
# callback goes through a wrapper that marks the frame open from its first
# callback until a message posted then is delivered, which is after that
# frame's rendering steps (style, layout, paint, the commit to the
# compositor) are done. __benchAfterPaint(f) calls f(time) once the first
# frame that paints what the DOM holds now has been painted: this frame when
# called inside its callbacks (xterm.js renders there), else the next one.
FRAME_PROBE = '''
(() => {
  const raf = window.requestAnimationFrame.bind(window);
  const channel = new MessageChannel();
  let open = false;
  let waiting = [];
  channel.port1.onmessage = () => {
    open = false;
    const t = performance.now();
    for (const f of waiting.splice(0)) f(t);
  };
  const begin = () => {
    if (!open) {
      open = true;
      channel.port2.postMessage(0);
    }
  };
  window.requestAnimationFrame = (cb) => raf((ts) => { begin(); cb(ts); });
  window.__benchAfterPaint = (f) => {
    if (open) {
      waiting.push(f);
    } else {
      raf(() => { begin(); waiting.push(f); });
    }
    return open;
  };
})();
'''

# On every page alike: from a key-down's timeStamp to the first change of
# the screen's DOM text after it (a MutationObserver: the DOM shows it) and
# to the end of the first frame that paints that change.
KEY_PROBE = '''
const el = arguments[0];
window.benchLatency = [];
let armed = null;
new MutationObserver(() => {
  if (armed && el.textContent !== armed.before) {
    const a = armed;
    armed = null;
    const changed = performance.now();
    let inFrame = null;
    inFrame = window.__benchAfterPaint((painted) => {
      window.benchLatency.push([changed - a.t0, painted - a.t0, inFrame]);
    });
  }
}).observe(el, {childList: true, subtree: true, characterData: true});
window.addEventListener('keydown', (e) => {
  armed = {t0: e.timeStamp, before: el.textContent};
}, true);
'''


def cdp_key(driver, key, code, vk, text=None):
    down = {'type': 'keyDown' if text else 'rawKeyDown', 'key': key, 'code': code,
            'windowsVirtualKeyCode': vk}
    if text:
        down['text'] = text
    driver.execute_cdp_cmd('Input.dispatchKeyEvent', down)
    driver.execute_cdp_cmd('Input.dispatchKeyEvent',
                           {'type': 'keyUp', 'key': key, 'code': code, 'windowsVirtualKeyCode': vk})


def latency_browser(tmp, name):
    d = browser(os.path.join(tmp, f'profile-latency-{name}'))
    d.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': FRAME_PROBE})
    return d


def page_keys(d, screen_js, samples):
    # Letters and Backspaces by turns: an echo, then the echo rubbed out.
    d.execute_script(KEY_PROBE, d.execute_script(screen_js))
    for i in range(samples):
        if i % 2 == 0:
            cdp_key(d, 'a', 'KeyA', 65, 'a')
        else:
            cdp_key(d, 'Backspace', 'Backspace', 8)
        end = time.monotonic() + 10
        while d.execute_script('return window.benchLatency.length') <= i:
            if time.monotonic() > end:
                raise AssertionError('a key never showed')
            time.sleep(0.005)
        time.sleep(0.03)
    return d.execute_script('return window.benchLatency')


def game_keys(server, tmp, samples, n):
    d = latency_browser(tmp, f'game-{n}')
    try:
        d.get(server.url)
        p = Page(d)
        p.shift_until('the name prompt', p.name_prompt)
        time.sleep(0.5)
        return page_keys(d, "return document.querySelector('#screen .xterm-rows')", samples)
    finally:
        d.quit()


def reference_keys(server, tmp, page, samples, n):
    d = latency_browser(tmp, f'{page}-{n}')
    try:
        d.get(server.url + page)
        Page(d).wait(page, lambda: d.execute_script('return !!window.benchScreen'), timeout=30)
        time.sleep(0.5)
        return page_keys(d, 'return window.benchScreen()', samples)
    finally:
        d.quit()


def key_latency(server, tmp, samples, rounds=2):
    got = {'the game': [], 'xterm.js alone': [], 'a plain page': []}
    for n in range(rounds):
        got['the game'] += game_keys(server, tmp, samples, n)
        got['xterm.js alone'] += reference_keys(server, tmp, 'bench-xterm-alone.html', samples, n)
        got['a plain page'] += reference_keys(server, tmp, 'bench-plain.html', samples, n)
    print('== a key-down to its echo on the screen (ms): letters and Backspaces at a prompt,')
    print('   the DOM changed / the first frame painting it done (rAF + message), '
          f'{rounds} rounds of the three pages')
    for what, v in got.items():
        changed = sorted(x[0] for x in v)
        painted = sorted(x[1] for x in v)

        def fig(t):
            return (f'median {statistics.median(t):5.1f}, 90th {t[int(len(t) * 0.9)]:5.1f}, '
                    f'max {t[-1]:5.1f}')
        print(f'  {what:15} changed: {fig(changed)}')
        inside = sum(1 for x in v if x[2])
        print(f'  {"":15} painted: {fig(painted)} ({len(v)} keys, {inside} changed '
              'inside a frame)')


# Installed before any script of a page (after FRAME_PROBE): the time at the
# end of the first frame that paints the whole welcome flood, its 20 rows
# and nothing below them, in the terminal's rows or a plain page's text.
COMPLETE_PROBE = '''
(() => {
  const want = %s;
  const rows = () => {
    const x = document.querySelector('#screen .xterm-rows');
    const texts = x ? Array.from(x.children, (r) => r.textContent)
                    : (document.getElementById('screen') || {textContent: ''}).textContent.split('\\n');
    return texts.map((t) => t.replace(/\\u00a0/g, ' ').replace(/ +$/, ''));
  };
  const complete = () => {
    const r = rows();
    return r.length >= 20 && r.slice(0, 20).every((t) => t === want) &&
        r.slice(20).every((t) => t === '');
  };
  window.__benchComplete = null;
  let seen = false;
  const check = () => {
    if (!seen && complete()) {
      seen = true;
      window.__benchAfterPaint((t) => { window.__benchComplete = t; });
    }
  };
  new MutationObserver(check).observe(document, {childList: true, subtree: true,
                                                 characterData: true});
})();
''' % json.dumps(WELCOME_ROW)


def first_frame_of(site):
    """The game's first frame as the site draws it ahead (its module
    kradox-first-frame.js holds the bytes)."""
    with open(os.path.join(site, 'kradox-first-frame.js')) as f:
        numbers = re.search(r'\[([0-9,]*)\]', f.read()).group(1)
    return bytes(int(n) for n in numbers.split(',')).decode()


def first_frame_references(root, first_frame, font_px):
    """bench-first-xterm.html (the page's widget writing the game's first
    frame) and bench-first-plain.html (its text in a <pre>), at `font_px`."""
    xterm = f'''<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>xterm.js alone, the first frame</title>
<link rel="icon" href="data:,"><link rel="stylesheet" href="xterm.css">
<style>body {{ background: #000; margin: 0; }}</style></head>
<body><div id="screen"></div>
<script type="module">
import {{ Terminal }} from './xterm.mjs';
const term = new Terminal({{
  cols: 80, rows: 25, scrollback: 0, fontSize: {font_px}, lineHeight: 1, cursorBlink: false,
  fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Consolas, Menlo, monospace',
  theme: {{ foreground: '#aaaaaa', background: '#000000' }},
}});
term.open(document.getElementById('screen'));
term.write({json.dumps(first_frame)});
</script></body></html>
'''
    text = '\n'.join([WELCOME_ROW] * 20 + [''] * 5)
    plain = f'''<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>A plain page, the first frame</title>
<link rel="icon" href="data:,">
<style>body {{ background: #000; color: #aaa; margin: 0; font: {font_px}px monospace; }}</style></head>
<body><pre id="screen"></pre>
<script>document.getElementById('screen').textContent = {json.dumps(text)};</script>
</body></html>
'''
    for name, html in [('bench-first-xterm.html', xterm), ('bench-first-plain.html', plain)]:
        with open(os.path.join(root, name), 'w') as f:
            f.write(html)


def complete_at(server, tmp, page, n):
    d = browser(os.path.join(tmp, f'profile-complete-{page or "game"}-{n}'))
    try:
        d.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': FRAME_PROBE})
        d.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': COMPLETE_PROBE})
        d.get(server.url + page)
        at = Page(d).wait('the first complete screen', lambda: d.execute_script(
            'return window.__benchComplete'), timeout=60)
        font = d.execute_script('return getComputedStyle(document.documentElement)'
                                '.getPropertyValue("--cell-font")')
        return at, font
    finally:
        d.quit()


def first_complete_screen(server, tmp, runs, root, first_frame):
    got = {'the game': [], 'xterm.js alone': [], 'a plain page': []}
    _, font = complete_at(server, tmp, '', 'size')
    font_px = float(font.strip().rstrip('px') or 16)
    first_frame_references(root, first_frame, font_px)
    for n in range(runs):
        got['the game'].append(complete_at(server, tmp, '', n)[0])
        got['xterm.js alone'].append(complete_at(server, tmp, 'bench-first-xterm.html', n)[0])
        got['a plain page'].append(complete_at(server, tmp, 'bench-first-plain.html', n)[0])
    print(f'== navigation to the first complete screen, painted (ms), fresh profiles, '
          f'{runs} runs by turns, font {font_px:g} px')
    ref = statistics.median(got['xterm.js alone'])
    plain = statistics.median(got['a plain page'])
    for what, v in got.items():
        m = statistics.median(v)
        print(f'  {what:15} median {m:6.1f}, min {min(v):6.1f}, max {max(v):6.1f}'
              f'  ({m / ref:.2f}x xterm.js alone, {m / plain:.2f}x a plain page)')


# On the game's page: every key-down's time, and for each change of the
# screen's text the keys not yet shown, then the end of the frame that
# paints it: [changed, painted] from each key's timeStamp.
KEYS_IN_FLIGHT = '''
const el = arguments[0];
window.benchKeys = [];
window.benchShown = [];
let last = el.textContent;
new MutationObserver(() => {
  if (el.textContent === last) {
    return;
  }
  last = el.textContent;
  // Keys typed before a change are all shown by it.
  const from = window.benchShown.length;
  const to = window.benchKeys.length;
  if (from >= to) {
    return;
  }
  const changed = performance.now();
  window.__benchAfterPaint((painted) => {
    for (let i = from; i < to; ++i) {
      window.benchShown[i] = [changed - window.benchKeys[i], painted - window.benchKeys[i]];
    }
  });
  window.benchShown.length = to;
}).observe(el, {childList: true, subtree: true, characterData: true});
window.addEventListener('keydown', (e) => { window.benchKeys.push(e.timeStamp); }, true);
'''


def fresh_keys(server, tmp, runs, later=10):
    firsts, seconds, laters = [], [], []
    for n in range(runs):
        d = latency_browser(tmp, f'fresh-{n}')
        try:
            d.get(server.url)
            p = Page(d)
            # No key before the name prompt: the title's pauses run out.
            p.wait('the name prompt', lambda: p.reading() and p.shows(NAME_PROMPT), timeout=60)
            time.sleep(0.5)
            d.execute_script(KEYS_IN_FLIGHT, d.execute_script(
                "return document.querySelector('#screen .xterm-rows')"))
            t0 = time.monotonic()
            cdp_key(d, 'a', 'KeyA', 65, 'a')
            time.sleep(max(0.0, 0.05 - (time.monotonic() - t0)))
            cdp_key(d, 'b', 'KeyB', 66, 'b')
            keys = 2
            time.sleep(1.0)
            for i in range(later):
                if i % 2 == 0:
                    cdp_key(d, 'c', 'KeyC', 67, 'c')
                else:
                    cdp_key(d, 'Backspace', 'Backspace', 8)
                keys += 1
                time.sleep(0.15)

            def all_shown():
                s = d.execute_script('return window.benchShown')
                return len(s) >= keys and all(s) and s
            shown = p.wait('every key shown', all_shown, timeout=10)
            firsts.append(shown[0][1])
            seconds.append(shown[1][1])
            laters.append(statistics.median(x[1] for x in shown[2:]))
        finally:
            d.quit()
    later_m = statistics.median(laters)
    print(f'== the first keys of a fresh browser at the name prompt, painted (ms), {runs} runs')
    for what, v in [('the first key', firsts), ('a second, 50 ms later', seconds),
                    ('later keys (medians)', laters)]:
        m = statistics.median(v)
        print(f'  {what:22} median {m:6.1f}, min {min(v):6.1f}, max {max(v):6.1f}'
              f'  ({m / later_m:.2f}x a later key)')


def metrics(driver):
    m = driver.execute_cdp_cmd('Performance.getMetrics', {})['metrics']
    return {x['name']: x['value'] for x in m}


def chromium_pids(root):
    """Every process under `root` (the driver): Chromium's whole tree."""
    children = {}
    for pid in os.listdir('/proc'):
        if pid.isdigit():
            try:
                with open(f'/proc/{pid}/stat') as f:
                    fields = f.read().rsplit(')', 1)[1].split()
                children.setdefault(int(fields[1]), []).append(int(pid))
            except OSError:
                pass
    out, todo = [], [root]
    while todo:
        pid = todo.pop()
        out.append(pid)
        todo.extend(children.get(pid, []))
    return out


def cpu_ticks(pids):
    total = 0
    for pid in pids:
        try:
            with open(f'/proc/{pid}/stat') as f:
                fields = f.read().rsplit(')', 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except OSError:
            pass
    return total


def cpu_over(driver, what, seconds=5.0):
    pids = chromium_pids(driver.service.process.pid)
    m0, t0, w0 = metrics(driver), cpu_ticks(pids), time.monotonic()
    time.sleep(seconds)
    m1, t1, w1 = metrics(driver), cpu_ticks(pids), time.monotonic()
    page = (m1['TaskDuration'] - m0['TaskDuration']) / (m1['Timestamp'] - m0['Timestamp'])
    whole = (t1 - t0) / CLK_TCK / (w1 - w0)
    print(f'  {what}: the page\'s tasks {page * 100:.3f}% of a core; '
          f'all of Chromium {whole * 100:.2f}% ({len(pids)} processes)')


def cpu_reference(server, tmp, page, what):
    d = browser(os.path.join(tmp, f'profile-cpu-{page}'))
    try:
        d.execute_cdp_cmd('Performance.enable', {'timeDomain': 'timeTicks'})
        d.get(server.url + page)
        time.sleep(2)
        cpu_over(d, what)
    finally:
        d.quit()


def cpu(p):
    d = p.d
    d.execute_cdp_cmd('Performance.enable', {'timeDomain': 'timeTicks'})
    p.shift_until('the name prompt', p.name_prompt)
    time.sleep(2)  # the page settles after its start
    cpu_over(d, 'the game at the name prompt')
    p.keys('Brudle\n')
    # The challenge: 2 s, its announcement (3 s), 1 s, then the warning and 8 s.
    p.wait('the warning', lambda: p.shows('YOU HAVE BEEN WARNED!'), timeout=30)
    time.sleep(0.3)
    cpu_over(d, 'the game in an 8 s pause')


# Plays bout after bout inside the page, with synthetic key-downs (the page
# reads them as it reads real ones), so that the driver's own scripts do not
# pile up in the page's heap between the measurements. It holds still after
# every tenth bout until the benchmark lets it go on.
BOUT_PLAYER = '''
const answers = [['WHAT IS YOUR NAME STRANGER?', 'Hero'],
                 ['(a)go right (b)wait or (c)attack', 'a'],
                 ['(a)go right (b)go left or (c)attack', 'd'],
                 [' Enter (a) Stay and fight  or (b) Go home and cry', 'a']];
const key = (k) => window.dispatchEvent(new KeyboardEvent('keydown', {key: k}));
window.kradoxBouts = 0;
window.kradoxHold = true;
let answered = null;
const step = () => {
  const k = window.kradox;
  const rows = k.screen();
  if (!k.cursor().shown) {
    answered = null;
    key('Shift');
  } else if (answered === null && !window.kradoxHold) {
    for (const [prompt, reply] of answers) {
      if (rows.some((r) => r.includes(prompt))) {
        answered = prompt;
        if (prompt === answers[3][0]) {
          window.kradoxBouts += 1;
          window.kradoxHold = window.kradoxBouts % 10 === 0;
        }
        for (const c of reply) key(c);
        key('Enter');
        break;
      }
    }
  }
  setTimeout(step, 20);
};
step();
'''


def memory(p, bouts):
    d = p.d
    d.execute_cdp_cmd('Performance.enable', {'timeDomain': 'timeTicks'})
    print(f'== memory over {bouts} bouts (the game heap in use, the JS heap after a '
          'collection, DOM nodes)')
    p.shift_until('the name prompt', p.name_prompt)
    d.execute_script(BOUT_PLAYER)
    began = time.monotonic()
    for bout in range(0, bouts + 1, 10):
        # Seldom asked, so that the asking leaves little in the page's heap.
        while not d.execute_script(
                'return window.kradoxBouts === arguments[0] && window.kradoxHold', bout):
            time.sleep(0.5)
        d.execute_cdp_cmd('HeapProfiler.collectGarbage', {})
        m = metrics(d)
        heap = d.execute_script('return window.kradox.heapInUse()')
        print(f'  after {bout:3} bouts: game heap {heap} B, JS heap '
              f'{m["JSHeapUsedSize"] / 1024:.0f} KiB, {int(m["Nodes"])} nodes '
              f'({time.monotonic() - began:.0f} s)', flush=True)
        d.execute_script('window.kradoxHold = false')


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    ap.add_argument('site', nargs='?', default=os.path.join(HERE, '..', 'build-web', 'site'))
    ap.add_argument('--bouts', type=int, default=100)
    ap.add_argument('--runs', type=int, default=10)
    ap.add_argument('--keys', type=int, default=40, help='keys per page and round')
    ap.add_argument('--only', choices=['first'],
                    help='first: only the first complete screen and a fresh browser\'s keys')
    args = ap.parse_args()
    first_frame = first_frame_of(args.site)
    site_sizes(args.site)
    with tempfile.TemporaryDirectory(prefix='kradox-bench-') as tmp:
        # The site as built, with the reference pages beside it.
        root = os.path.join(tmp, 'site')
        os.mkdir(root)
        for name in os.listdir(args.site):
            os.symlink(os.path.abspath(os.path.join(args.site, name)), os.path.join(root, name))
        for name in REFERENCES:
            shutil.copy(os.path.join(HERE, 'web', name), os.path.join(root, 'bench-' +
                                                                   name.replace('_', '-')))
        server = Site(root)
        try:
            first_complete_screen(server, tmp, args.runs, root, first_frame)
            fresh_keys(server, tmp, args.runs)
            if args.only == 'first':
                return
            first_screen(server, tmp, args.runs)
            key_latency(server, tmp, args.keys)
            print('== CPU while a page waits, over 5 s')
            cpu_reference(server, tmp, 'bench-blank.html', 'a blank page')
            cpu_reference(server, tmp, 'bench-xterm-alone.html', 'xterm.js alone')
            for i, step in enumerate([cpu, lambda p: memory(p, args.bouts)]):
                d = browser(os.path.join(tmp, f'profile-{i}'))
                try:
                    d.get(server.url)
                    step(Page(d))
                finally:
                    d.quit()
        finally:
            server.close()


if __name__ == '__main__':
    main()
