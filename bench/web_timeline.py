#!/usr/bin/env python3
"""Where the game page's start spends its time, in fresh Chromium profiles
(reported, never asserted): for each run, the end of the frame that paints
the whole welcome (as bench/web_bench.py times it), the page's own steps
(the kradox:* marks kradox.js leaves in the Performance timeline), when each
file's fetch began and ended, the navigation's own points, and the long
tasks (50 ms or more); then the medians of the steps over the runs.

    cmake --workflow --preset web
    /usr/bin/python3 bench/web_timeline.py [build-web/site] [--runs N]
"""

import argparse
import os
import statistics
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # no __pycache__ in the source tree

import web_bench  # noqa: E402
from browser_harness import Page, Site, browser  # noqa: E402

# Installed before any script of the page: long tasks are not kept for a
# late observer.
LONG_TASKS = '''
window.__benchLong = [];
new PerformanceObserver((list) => {
  for (const e of list.getEntries()) window.__benchLong.push([e.startTime, e.duration]);
}).observe({type: 'longtask', buffered: true});
'''

TIMELINE = '''
const nav = performance.getEntriesByType('navigation')[0];
return {
  steps: performance.getEntriesByType('mark').filter((m) => m.name.startsWith('kradox:'))
      .map((m) => [m.name.slice(7), m.startTime]),
  files: performance.getEntriesByType('resource')
      .map((e) => [e.name.split('/').pop(), e.startTime, e.responseEnd]),
  navigation: [['response', nav.responseEnd], ['interactive', nav.domInteractive],
               ['content loaded', nav.domContentLoadedEventEnd]],
  long: window.__benchLong,
};
'''


def timeline(server, tmp, n, page=''):
    d = browser(os.path.join(tmp, f'profile-timeline-{n}'))
    try:
        for probe in [web_bench.FRAME_PROBE, web_bench.COMPLETE_PROBE, LONG_TASKS]:
            d.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': probe})
        d.get(server.url + page)
        complete = Page(d).wait('the first complete screen', lambda: d.execute_script(
            'return window.__benchComplete'), timeout=60)
        return complete, d.execute_script(TIMELINE)
    finally:
        d.quit()


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    ap.add_argument('site', nargs='?', default=os.path.join(HERE, '..', 'build-web', 'site'))
    ap.add_argument('--runs', type=int, default=5)
    ap.add_argument('--page', default='', help='another page of the site to time')
    args = ap.parse_args()
    steps = {}
    with tempfile.TemporaryDirectory(prefix='kradox-timeline-') as tmp:
        server = Site(os.path.abspath(args.site))
        try:
            for n in range(args.runs):
                complete, t = timeline(server, tmp, n, args.page)
                print(f'== run {n + 1}: the whole welcome painted at {complete:.1f} ms')
                print('  ' + ', '.join(f'{what} {at:.0f}' for what, at in t['navigation']))
                print('  files (start-end): ' + ', '.join(
                    f'{name} {a:.0f}-{b:.0f}' for name, a, b in t['files']))
                print('  steps: ' + ', '.join(f'{name} {at:.0f}' for name, at in t['steps']))
                print('  long tasks (start+duration): ' + (', '.join(
                    f'{a:.0f}+{b:.0f}' for a, b in t['long']) or 'none'))
                for name, at in t['steps'] + [('painted', complete)]:
                    steps.setdefault(name, []).append(at)
        finally:
            server.close()
    print(f'== medians over {args.runs} runs (ms from the navigation)')
    for name, v in steps.items():
        print(f'  {name:15} {statistics.median(v):6.1f}')


if __name__ == '__main__':
    main()
