#!/usr/bin/env python3
"""The page's figures, measured in headless Chromium (not a test: it prints
figures and asserts nothing).

    page_figures.py SITE [SECONDS]   (SECONDS: each idle window, 10 by default)

- idle: the main thread's busy time (CDP Performance.getMetrics,
  TaskDuration) and the CPU time of the renderer and GPU processes (/proc)
  over SECONDS at the name prompt, beside a blank
  page measured the same way in the same browser;
- first key: from a key-down's timestamp to the frame that shows what it
  changed, for the first key the page ever gets (it cuts the welcome's
  pause), for the key that cuts the same pause in later games, and for keys
  typed at the name prompt;
- transcript: for each line the log gains, the time from the line to the
  frame that paints the screen showing it (the screen's rows change at
  its render; a line is added when its frame is parsed, just before);
- bell: the loudest sample of the bells for one refused key and for a paste
  of 2,000 characters, heard by an AnalyserNode on the bells' output.
"""

import os
import statistics
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_harness import Keys, Page, Site, browser  # noqa: E402

BLANK = 'blank.html'


def busy(d, seconds):
    """Main-thread seconds, and the CPU seconds of the renderer and GPU
    processes (from /proc), spent over `seconds`."""
    def sample():
        m = {x['name']: x['value'] for x in d.execute_cdp_cmd('Performance.getMetrics', {})['metrics']}
        return m['TaskDuration']
    d.execute_cdp_cmd('Performance.enable', {})
    t0, c0 = sample(), process_cpu(d)
    time.sleep(seconds)
    return sample() - t0, process_cpu(d) - c0


def process_cpu(d):
    """CPU seconds used so far by this browser's renderer and GPU processes
    (the children of the driver's Chromium)."""
    children = {}
    stats = {}
    for pid in os.listdir('/proc'):
        if not pid.isdigit():
            continue
        try:
            with open(f'/proc/{pid}/stat') as f:
                fields = f.read().rsplit(')', 1)[1].split()
            with open(f'/proc/{pid}/cmdline', 'rb') as f:
                cmd = f.read()  # Chromium rewrites it: one string
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(pid))
        stats[int(pid)] = (cmd, int(fields[11]) + int(fields[12]))
    total = 0
    todo = [d.service.process.pid]
    while todo:
        pid = todo.pop()
        todo += children.get(pid, [])
        cmd, ticks = stats.get(pid, (b'', 0))
        if b'--type=renderer' in cmd or b'--type=gpu-process' in cmd:
            total += ticks
    return total / os.sysconf('SC_CLK_TCK')


WATCH_LINES = """
window.kradoxTimes = {lines: [], renders: []};
new MutationObserver((records) => {
  for (const r of records) {
    for (let i = 0; i < r.addedNodes.length; ++i) window.kradoxTimes.lines.push(performance.now());
  }
}).observe(document.getElementById('log'), {childList: true});
new MutationObserver(() => window.kradoxTimes.renders.push(performance.now()))
  .observe(document.querySelector('.xterm-rows'), {childList: true, subtree: true, characterData: true});
"""


def line_to_paint(d):
    """For each line: milliseconds from it to the screen's next render."""
    t = d.execute_script('return window.kradoxTimes')
    delays = []
    for at in t['lines']:
        after = [r - at for r in t['renders'] if r >= at]
        if after:
            delays.append(min(after))
    return delays


PAINT_AFTER_KEY = """
window.kradoxLatency = null;
let down = null;
window.addEventListener('keydown', (e) => { if (down === null) down = e.timeStamp; }, {once: true, capture: true});
const before = JSON.stringify(window.kradox.screen()) + JSON.stringify(window.kradox.cursor());
function look() {
  requestAnimationFrame((frame) => {
    const now = JSON.stringify(window.kradox.screen()) + JSON.stringify(window.kradox.cursor());
    if (down !== null && now !== before) {
      // The frame that shows the change is painted after this callback: its
      // time is the next frame's start.
      requestAnimationFrame((next) => { window.kradoxLatency = frame - down; });
    } else {
      look();
    }
  });
}
look();
"""


def key_to_paint(p, key):
    """From the key-down to the frame that shows what it changed."""
    p.d.execute_script(PAINT_AFTER_KEY)
    p.d.execute_cdp_cmd('Input.dispatchKeyEvent', {'type': 'keyDown', 'key': key, 'text': key})
    p.d.execute_cdp_cmd('Input.dispatchKeyEvent', {'type': 'keyUp', 'key': key})
    return p.wait('the frame', lambda: p.d.execute_script('return window.kradoxLatency'), timeout=10)


def main():
    site_dir = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    with tempfile.TemporaryDirectory(prefix='kradox-figures-') as tmp:
        root = os.path.join(tmp, 'site')
        os.symlink(os.path.abspath(site_dir), root)
        with open(os.path.join(tmp, BLANK), 'w') as f:
            f.write('<!doctype html><html lang="en"><title>blank</title><p>A blank page.</p>')
        server = Site(tmp)
        profile = os.path.join(tmp, 'profile')
        d = browser(profile)
        try:
            # The blank page first, then the game at its name prompt.
            d.get(server.url + BLANK)
            time.sleep(2)
            blank = [busy(d, seconds) for _ in range(3)]
            d.get(server.url + 'site/')
            p = Page(d)
            p.wait('the page', lambda: d.execute_script('return !!window.kradox'))
            d.execute_script(WATCH_LINES)
            p.wait('the welcome', p.welcome)
            first = key_to_paint(p, 'x')  # cuts the welcome's pause
            p.shift_until('the name prompt', p.name_prompt)
            typed = [key_to_paint(p, c) for c in 'Heroic']
            time.sleep(5)  # the page settles after the keys
            game = [busy(d, seconds) for _ in range(3)]
            # Later keys at the same pause: the welcome of the games after.
            later = []
            for _ in range(5):
                p.ctrl('c')
                p.wait('the break', lambda: p.shows('Hit any key to return to system'))
                time.sleep(0.5)  # the break's short delay throws keys away
                p.keys(' ')
                p.wait('the end', p.ended)
                p.keys('n')
                p.wait('the welcome', lambda: not p.ended() and p.welcome())
                later.append(key_to_paint(p, 'x'))
                p.shift_until('the name prompt', p.name_prompt)
            delays = line_to_paint(d)
            # The bells.
            p.d.execute_script('return window.kradox.listen()')
            p.d.execute_cdp_cmd('Input.dispatchKeyEvent', {'type': 'keyDown', 'key': '\u20ac', 'text': '\u20ac'})
            p.d.execute_cdp_cmd('Input.dispatchKeyEvent', {'type': 'keyUp', 'key': '\u20ac'})
            time.sleep(1)
            one = d.execute_script('return window.kradox.heard()')
            p.keys(Keys.BACKSPACE)
            before = d.execute_script('return window.kradox.bells()')
            p.paste('x' * 2000)
            time.sleep(1.5)
            paste = d.execute_script('return window.kradox.heard()')
            frames = d.execute_script('return window.kradox.bells()') - before
        finally:
            d.quit()
            server.close()

    def ms(v):
        return f'{v:.1f} ms'
    def windows(runs):
        return (', '.join(f'{t * 1000:.1f}' for t, _ in runs) + ' ms main thread; '
                + ', '.join(f'{c * 1000:.0f}' for _, c in runs) + ' ms renderer and GPU CPU')
    print(f'idle, three windows of {seconds:.0f} s each: blank page {windows(blank)}')
    print(f'idle, three windows of {seconds:.0f} s each: name prompt {windows(game)}')
    print(f'key-down to painted frame, cutting the welcome\'s pause: the page\'s first key '
          f'{ms(first)}; in later games {", ".join(ms(v) for v in later)}; typed at the prompt median '
          f'{ms(statistics.median(typed))} (of {", ".join(ms(v) for v in typed)})')
    print(f'transcript: {len(delays)} lines, line to the render of its screen median '
          f'{ms(statistics.median(delays))}, longest {ms(max(delays))}')
    print(f'bell peak: one bell {one:.4f}; a paste of 2,000 characters {paste:.4f} '
          f'({frames} frames with a bell due)')


if __name__ == '__main__':
    main()
