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

    def do_GET(self):
        for ending, seconds in self.delay.items():
            if self.path.endswith(ending):
                time.sleep(seconds)
        super().do_GET()

    def log_message(self, *args):
        pass


class Site:
    """A static server for `root` on 127.0.0.1, on a port of its own. `delay`
    makes the files whose names end so answer late (a slow network)."""

    def __init__(self, root):
        self.delay = {}
        handler = functools.partial(type('Handler', (Quiet,), {'delay': self.delay}),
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
