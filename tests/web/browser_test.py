#!/usr/bin/env python3
"""The browser edition played in a real browser: Debian's Chromium, driven by
Selenium, loads the built site from a server on 127.0.0.1 that this script
starts and stops itself, then plays one case.

    browser_test.py CASE

KRADOX_SITE is the built site, KRADOX_EXPECTED the screens the same game
shows in virtual time (screen_oracle), KRADOX_SHOTS where screenshots go.
Exits 77 (skipped) where Chromium, its driver or Selenium is missing.
"""

import functools
import http.server
import json
import os
import shutil
import sys
import tempfile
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
    def log_message(self, *args):
        pass


class Site:
    """A static server for `root` on 127.0.0.1, on a port of its own."""

    def __init__(self, root):
        handler = functools.partial(Quiet, directory=root)
        self.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.url = f'http://127.0.0.1:{self.server.server_address[1]}/'
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def browser(profile):
    o = Options()
    o.binary_location = CHROMIUM
    for flag in ['--headless=new', '--disable-gpu', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update',
                 '--disable-sync', '--disable-quic', f'--user-data-dir={profile}',
                 '--window-size=1280,800']:
        o.add_argument(flag)
    if os.geteuid() == 0:
        o.add_argument('--no-sandbox')  # Chromium refuses its sandbox to root
    return webdriver.Chrome(service=Service(DRIVER), options=o)


class Page:
    """The game's page in the browser, read through window.kradox."""

    def __init__(self, driver, expected):
        self.d = driver
        self.expected = expected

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


# --- The cases ----------------------------------------------------------------

def case_welcome(p):
    """The welcome flood: 20 rows of five copies each, then the title."""
    rows = p.wait('the welcome flood', lambda: p.welcome() and p.screen())
    assert rows[:20] == [WELCOME_ROW] * 20, rows
    assert rows[20:] == [''] * 5, rows
    assert not p.cursor()['shown']
    p.wait('the name prompt', p.name_prompt, timeout=60)
    p.expect_screen('name_prompt')
    assert p.cursor() == {'row': 5, 'col': 3, 'shown': True, 'shape': 'underline'}, p.cursor()


def case_shift(p):
    """Shift alone cuts every title pause: the name prompt comes within 3 s,
    not 6, and nothing has been typed."""
    p.wait('the welcome flood', p.welcome)
    began = time.monotonic()
    p.shift_until('the name prompt', p.name_prompt, timeout=30)
    took = time.monotonic() - began
    assert took < 3.0, f'the name prompt took {took:.2f} s'
    p.expect_screen('name_prompt')
    assert p.cursor()['col'] == 3, p.cursor()
    shots = os.environ.get('KRADOX_SHOTS')
    if shots:
        os.makedirs(shots, exist_ok=True)
        p.d.save_screenshot(os.path.join(shots, 'name_prompt.png'))


def case_bout(p):
    """A name, then a bout lost by the splits, to the stay-or-go prompt."""
    p.answer(NAME_PROMPT, 'Hero')
    p.answer('(a)go right (b)wait or (c)attack', 'a')
    p.answer('(a)go right (b)go left or (c)attack', 'd')
    p.shift_until('the stay-or-go prompt', p.at_prompt(STAY_MENU))
    rows = p.screen()
    shown = [n for n in range(1, 8) if p.expected[f'stay_or_go_{n}'] == rows]
    if not shown:
        p.expect_screen('stay_or_go_1', rows)  # fails, showing the difference


def case_coward(p):
    """The master's name sends the hero home: the coward ending's last
    screen stays, the cursor shows, and a new game is offered."""
    p.answer(NAME_PROMPT, 'Grand Master Kradox')
    p.shift_until('the coward portrait', lambda: p.shows('Press any key to go home to you mum.'))
    p.expect_screen('coward')
    assert not p.ended()
    p.keys('x')
    p.wait('the end', p.ended)
    p.expect_screen('coward')
    assert p.cursor()['shown']
    assert p.d.find_element(By.ID, 'again').is_displayed()


def case_editing(p):
    """A reply edited with Left, Backspace and Insert; a character the code
    page lacks is refused with the bell."""
    p.shift_until('the name prompt', p.name_prompt)
    p.keys('Hxo', Keys.LEFT, Keys.BACKSPACE)
    p.wait('"Ho"', lambda: p.screen()[4] == '? Ho')
    assert p.cursor() == {'row': 5, 'col': 4, 'shown': True, 'shape': 'underline'}, p.cursor()
    p.keys(Keys.INSERT)
    p.wait('insert mode', lambda: p.cursor()['shape'] == 'halfblock')
    p.keys('er')
    p.wait('"Hero"', lambda: p.screen()[4] == '? Hero')
    assert p.cursor() == {'row': 5, 'col': 6, 'shown': True, 'shape': 'halfblock'}, p.cursor()
    bells = p.d.execute_script('return window.kradox.bells()')
    p.d.execute_cdp_cmd('Input.dispatchKeyEvent', {'type': 'keyDown', 'key': '\u20ac', 'text': '\u20ac'})
    p.d.execute_cdp_cmd('Input.dispatchKeyEvent', {'type': 'keyUp', 'key': '\u20ac'})
    p.wait('the bell', lambda: p.d.execute_script('return window.kradox.bells()') == bells + 1)
    assert p.screen()[4] == '? Hero'
    p.keys(Keys.ENTER)
    rows = p.wait('the get-ready flood', lambda: p.shows('Get ready') and p.screen())
    p.expect_screen('edited_name_flood', rows)


def case_new_game(p):
    """After the break and after an ending, the end line starts a new game
    from the welcome, by a click and by a key, without reloading."""
    p.shift_until('the name prompt', p.name_prompt)
    p.ctrl('c')
    p.wait('the break', lambda: p.shows('Hit any key to return to system'))
    time.sleep(0.5)  # the break's short delay throws keys away
    p.keys(' ')
    p.wait('the end', p.ended)
    p.expect_screen('break')
    p.d.execute_script('window.kradoxLoaded = true')  # gone if the page reloads
    p.d.find_element(By.ID, 'again').click()
    p.wait('a new game', lambda: not p.ended() and p.welcome())
    p.answer(NAME_PROMPT, 'Grand Master Kradox')
    p.shift_until('the coward portrait', lambda: p.shows('Press any key to go home to you mum.'))
    p.shift()
    p.wait('the end', p.ended)
    p.expect_screen('coward')
    p.keys('n')
    p.wait('a third game', lambda: not p.ended() and p.welcome())
    assert p.d.execute_script('return window.kradoxLoaded') is True
    # The key that asked for the game is not typed into it.
    p.shift_until('the name prompt', p.name_prompt)
    p.expect_screen('name_prompt')


def case_recording(p):
    """Where the site has a recording, the page offers it, and asciinema's
    player plays it."""
    link = p.d.find_element(By.CSS_SELECTOR, '#watch a')
    p.wait('the recording link', link.is_displayed)
    link.click()
    p.wait('the player', lambda: 'The recording plays' in p.d.find_element(By.TAG_NAME, 'body').text)


CASES = {name[5:]: f for name, f in globals().items() if name.startswith('case_')}


def main():
    if len(sys.argv) != 2 or sys.argv[1] not in CASES:
        sys.exit(f'usage: browser_test.py {{{"|".join(CASES)}}}')
    case = sys.argv[1]
    site = os.environ['KRADOX_SITE']
    with open(os.environ['KRADOX_EXPECTED']) as f:
        expected = json.load(f)
    with tempfile.TemporaryDirectory(prefix='kradox-browser-') as tmp:
        root = site
        if case == 'recording':
            root = os.path.join(tmp, 'site')
            shutil.copytree(site, root)
            shutil.copy(os.path.join(HERE, 'fixtures', 'tiny.cast'), os.path.join(root, 'demo.cast'))
        server = Site(root)
        driver = browser(os.path.join(tmp, 'profile'))
        try:
            driver.get(server.url)
            page = Page(driver, expected)
            page.wait('the page to load', lambda: driver.execute_script('return !!window.kradox'))
            CASES[case](page)
            errors = [e for e in driver.get_log('browser')
                      if e['level'] == 'SEVERE' and 'demo.cast' not in e['message']
                      and 'favicon' not in e['message']]
            assert not errors, errors
        finally:
            driver.quit()
            server.close()
    print(f'browser.{case}: passed')


if __name__ == '__main__':
    main()
