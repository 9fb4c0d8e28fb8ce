#!/usr/bin/env python3
"""The browser edition played in a real browser: Debian's Chromium, driven by
Selenium, loads the built site from a server on 127.0.0.1 that this script
starts and stops itself, then plays one case.

    browser_test.py CASE

KRADOX_SITE is the built site, KRADOX_EXPECTED the screens the same game
shows in virtual time (screen_oracle), KRADOX_SHOTS where screenshots go.
Exits 77 (skipped) where Chromium, its driver or Selenium is missing.
"""

import json
import os
import shutil
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from browser_harness import (HERE, NAME_PROMPT, STAY_MENU, WELCOME_ROW, By, Keys, Page, Site,  # noqa: E402
                             browser)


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
    """A name, then a bout lost by the splits, to the stay-or-go prompt; one
    answer pasted, one typed as an on-screen keyboard types."""
    p.answer(NAME_PROMPT, 'Hero')
    far = '(a)go right (b)wait or (c)attack'
    p.shift_until(f'the prompt "{far}"', p.at_prompt(far))
    p.paste('a\n')
    p.wait('the pasted reply to be read', lambda: not p.reading())
    near = '(a)go right (b)go left or (c)attack'
    p.shift_until(f'the prompt "{near}"', p.at_prompt(near))
    p.d.execute_cdp_cmd('Input.insertText', {'text': 'd'})
    p.wait('the inserted text', lambda: p.screen()[p.cursor()['row'] - 1] == '? d')
    p.keys(Keys.ENTER)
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
    page lacks is refused with the bell; a key-down and the text it typed
    type one character."""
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
    # A phone keyboard's key-down with the text it typed: one character.
    p.d.execute_script(
        'window.dispatchEvent(new KeyboardEvent("keydown", {key: "X"}));'
        'document.getElementById("reply").dispatchEvent(new InputEvent("input",'
        ' {data: "X", inputType: "insertText", bubbles: true}));')
    p.wait('"HerXo"', lambda: p.screen()[4] == '? HerXo')
    p.keys(Keys.BACKSPACE)
    p.wait('"Hero"', lambda: p.screen()[4] == '? Hero')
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


FIT_PROBE = """
const s = document.querySelector('.xterm-screen').getBoundingClientRect();
const e = document.documentElement;
return {left: s.left, top: s.top, right: s.right, bottom: s.bottom, w: innerWidth,
        h: innerHeight, scrollW: e.scrollWidth, scrollH: e.scrollHeight};
"""


def case_fit(p):
    """The whole screen fits the window without scrolling, at a desktop's size
    and a phone's, and it grows and shrinks with the window."""
    widths = []
    for size in [(1600, 1000), (500, 800), (900, 420)]:
        p.d.set_window_size(*size)

        def fitted():
            r = p.d.execute_script(FIT_PROBE)
            inside = (r['left'] >= 0 and r['top'] >= 0 and r['right'] <= r['w']
                      and r['bottom'] <= r['h'] and r['scrollW'] <= r['w']
                      and r['scrollH'] <= r['h'])
            # As large as the window allows: one side nearly fills it.
            large = max((r['right'] - r['left']) / r['w'], (r['bottom'] - r['top']) / r['h']) > 0.75
            return inside and large and r
        r = p.wait(f'the screen to fit {size}', fitted, timeout=20)
        widths.append(r['right'] - r['left'])
    assert widths[0] > max(widths[1:]), widths


def case_lines(p):
    """The lines under the screen: while the game loads, and where the
    browser has no WebAssembly."""
    # The game comes slowly, and from the network, not the cache.
    p.site.delay['.wasm'] = 2.0
    p.d.execute_cdp_cmd('Network.enable', {})
    p.d.execute_cdp_cmd('Network.setCacheDisabled', {'cacheDisabled': True})
    p.d.get(p.site.url + '?slow')
    line = 'const s = document.getElementById("status"); return s.checkVisibility() && s.textContent'
    p.wait('the loading line', lambda: p.d.execute_script(line) == 'Loading the game\u2026')
    p.wait('the welcome', p.welcome)
    assert p.d.execute_script(line) is False
    p.site.delay.clear()
    p.d.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument',
                        {'source': 'delete window.WebAssembly;'})
    p.d.get(p.site.url + '?nowasm')
    status = p.d.find_element(By.ID, 'status')
    p.wait('the line', lambda: 'cannot run the game' in status.text)
    assert status.text == 'This browser cannot run the game: it has no WebAssembly.', status.text
    time.sleep(1)
    assert p.screen() == [''] * 25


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
        driver = browser(os.path.join(tmp, 'profile'), wait_for_load=case != 'lines')
        try:
            driver.get(server.url)
            page = Page(driver, expected, server)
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
