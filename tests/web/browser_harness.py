"""What the browser edition's tests and benchmark share: Debian's Chromium
driven by Selenium, a static server on 127.0.0.1 that they start and stop
themselves, and the game's page read through window.kradox.

Importing it exits with 77 (skipped), saying why, where Chromium, its driver
or Selenium is missing.
"""

import functools
import http.server
import os
import shutil
import sys
import threading
import time

SKIP = 77
CHROMIUM = shutil.which('chromium') or '/usr/bin/chromium'
DRIVER = shutil.which('chromedriver') or '/usr/bin/chromedriver'
HERE = os.path.dirname(os.path.abspath(__file__))

WELCOME_ROW = ' '.join(['WELCOME PEOPLE'] * 5)
NAME_PROMPT = 'WHAT IS YOUR NAME STRANGER?'
STAY_MENU = ' Enter (a) Stay and fight  or (b) Go home and cry'


def skip(why):
    print(f'SKIP: {why}')
    sys.exit(SKIP)


if not (os.access(CHROMIUM, os.X_OK) and os.access(DRIVER, os.X_OK)):
    skip('Chromium or chromedriver is not installed (apt-get install chromium chromium-driver)')
try:
    from selenium import webdriver
    from selenium.webdriver.chrome.options import Options
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
except ImportError:
    skip(f'Selenium is missing for {sys.executable} (apt-get install python3-selenium)')


class Quiet(http.server.SimpleHTTPRequestHandler):
    delay = {}  # a file's name ending, and the seconds its answer waits
    trickle = {}  # a file's name ending, and the seconds its body takes to come
    missing = set()  # file name endings answered 404

    def do_GET(self):
        for ending, seconds in self.delay.items():
            if self.path.endswith(ending):
                time.sleep(seconds)
        if any(self.path.endswith(ending) for ending in self.missing):
            self.send_error(404)
            return
        for ending, seconds in self.trickle.items():
            if self.path.endswith(ending):
                self.send_slowly(seconds)
                return
        super().do_GET()

    def send_slowly(self, seconds, parts=10):
        with open(self.translate_path(self.path), 'rb') as f:
            body = f.read()
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(self.path))
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        step = -(-len(body) // parts)
        for at in range(0, len(body), step):
            self.wfile.write(body[at:at + step])
            self.wfile.flush()
            time.sleep(seconds / parts)

    def log_message(self, *args):
        pass


class Site:
    """A static server for `root` on 127.0.0.1, on a port of its own. `delay`
    makes the files whose names end so answer late, `trickle` send their
    bodies slowly (a slow network), `missing` answer 404."""

    def __init__(self, root):
        self.root = root
        self.delay = {}
        self.trickle = {}
        self.missing = set()
        handler = functools.partial(
            type('Handler', (Quiet,), {'delay': self.delay, 'trickle': self.trickle,
                                       'missing': self.missing}),
            directory=root)
        self.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.url = f'http://127.0.0.1:{self.server.server_address[1]}/'
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def browser(profile, size='1280,800', wait_for_load=True):
    """Headless Chromium with a fresh profile in `profile`. Without
    `wait_for_load` a navigation returns at once."""
    o = Options()
    if not wait_for_load:
        o.page_load_strategy = 'none'
    o.binary_location = CHROMIUM
    for flag in ['--headless=new', '--disable-gpu', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update',
                 '--disable-sync', '--disable-quic', f'--user-data-dir={profile}',
                 f'--window-size={size}']:
        o.add_argument(flag)
    if os.geteuid() == 0:
        o.add_argument('--no-sandbox')  # Chromium refuses its sandbox to root
    return webdriver.Chrome(service=Service(DRIVER), options=o)


class Page:
    """The game's page in the browser, read through window.kradox."""

    def __init__(self, driver, expected=None, site=None):
        self.d = driver
        self.expected = expected or {}
        self.site = site

    def screen(self):
        return self.d.execute_script('return window.kradox ? window.kradox.screen() : null') or []

    def cursor(self):
        return self.d.execute_script('return window.kradox.cursor()')

    def ended(self):
        return self.d.execute_script('return window.kradox.ended()')

    def text(self):
        return '\n'.join(self.screen())

    def wait(self, what, pred, timeout=60.0):
        """Waits until `pred()` holds; fails with the screen shown."""
        until = time.monotonic() + timeout
        while time.monotonic() < until:
            got = pred()
            if got:
                return got
            time.sleep(0.03)
        raise AssertionError(f'timed out waiting for {what}; the screen:\n{self.text()}')

    def shows(self, text):
        return any(text in row for row in self.screen())

    def keys(self, *keys):
        ActionChains(self.d).send_keys(*keys).perform()

    def shift(self):
        """A real Shift press and release: a key-down that types nothing."""
        ActionChains(self.d).key_down(Keys.SHIFT).key_up(Keys.SHIFT).perform()

    def shift_tab(self):
        ActionChains(self.d).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()

    def paste(self, text):
        """A paste of `text`, as the browser reports one."""
        self.d.execute_script(
            'const data = new DataTransfer(); data.setData("text/plain", arguments[0]);'
            'document.activeElement.dispatchEvent(new ClipboardEvent("paste",'
            ' {clipboardData: data, bubbles: true, cancelable: true}));', text)

    def ctrl(self, key):
        ActionChains(self.d).key_down(Keys.CONTROL).send_keys(key).key_up(Keys.CONTROL).perform()

    def reading(self):
        """True while a reply is being read (the cursor shows)."""
        return self.d.execute_script('return window.kradox.cursor().shown')

    def shift_until(self, what, pred, timeout=90.0):
        """Cuts pauses with Shift presses until `pred()` holds."""
        until = time.monotonic() + timeout
        while time.monotonic() < until:
            if pred():
                return
            self.shift()
            time.sleep(0.05)
        raise AssertionError(f'timed out waiting for {what}; the screen:\n{self.text()}')

    def at_prompt(self, prompt):
        return lambda: self.reading() and self.shows(prompt)

    def answer(self, prompt, reply):
        """Cuts pauses until `prompt` reads a reply, then types `reply` and Enter."""
        self.shift_until(f'the prompt "{prompt}"', self.at_prompt(prompt))
        self.keys(reply, Keys.ENTER)
        self.wait(f'the reply to "{prompt}" to be read', lambda: not self.reading())

    def expect_screen(self, name, rows=None):
        want = self.expected[name]
        got = rows if rows is not None else self.screen()
        if got != want:
            lines = [f'the screen differs from "{name}":']
            for i, (g, w) in enumerate(zip(got, want), 1):
                mark = '  ' if g == w else '! '
                lines.append(f'{mark}{i:2} shown    |{g}|')
                if g != w:
                    lines.append(f'   {i:2} expected |{w}|')
            raise AssertionError('\n'.join(lines))

    def welcome(self):
        return self.screen()[:1] == [WELCOME_ROW]

    def name_prompt(self):
        return self.reading() and self.shows(NAME_PROMPT)

    def ax_tree(self):
        """Chromium's accessibility tree, what screen readers are given: its
        nodes, and a function giving a node's children."""
        self.d.execute_cdp_cmd('Accessibility.enable', {})
        nodes = self.d.execute_cdp_cmd('Accessibility.getFullAXTree', {})['nodes']
        by_id = {n['nodeId']: n for n in nodes}
        return nodes, lambda n: [by_id[c] for c in n.get('childIds', []) if c in by_id]

    def ax_log(self):
        """The lines of the page's log as the accessibility tree holds them
        (each entry one flush, its lines apart), and the reply field's node."""
        nodes, children = self.ax_tree()

        def role(n):
            return n.get('role', {}).get('value')

        def text(n):
            if role(n) == 'StaticText':
                return n.get('name', {}).get('value', '')
            if role(n) == 'LineBreak':
                return '\n'
            return ''.join(text(c) for c in children(n))
        logs = [n for n in nodes if role(n) == 'log']
        assert len(logs) == 1, f'{len(logs)} logs in the accessibility tree'
        fields = [n for n in nodes if role(n) == 'textbox'
                  and n.get('name', {}).get('value') == 'Your reply to the game']
        assert len(fields) == 1, f'{len(fields)} reply fields in the accessibility tree'
        # One entry a flush, its lines apart.
        lines = [line for c in children(logs[0]) for line in text(c).split('\n') if line]
        return lines, fields[0]

    def focused(self):
        """The focused element's id (or its tag where it has none)."""
        return self.d.execute_script(
            'const f = document.activeElement; return f ? (f.id || f.tagName) : null')
