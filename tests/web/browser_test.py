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
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from browser_harness import (HERE, NAME_PROMPT, STAY_MENU, WELCOME_ROW, By, Keys, Page, Site,  # noqa: E402
                             browser)


def description(field):
    """An accessible node's description (the reply field's: the question)."""
    return field.get('description', {}).get('value', '')


# --- The cases ----------------------------------------------------------------

def case_welcome(p):
    """The welcome flood: 20 rows of five copies each, then the title."""
    rows = p.wait('the welcome flood', lambda: p.welcome() and p.screen())
    assert rows[:20] == [WELCOME_ROW] * 20, rows
    assert rows[20:] == [''] * 5, rows
    assert not p.cursor()['shown']
    # The build drew it ahead, as the game draws it.
    p.wait('the game', lambda: p.d.execute_script('return window.kradox.drawnAhead()') is not None)
    assert p.d.execute_script('return window.kradox.drawnAhead()') is True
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
    # What the prompt asks can be heard again: the field's description.
    asked = description(p.ax_log()[1])
    # It holds the words as said, the menu's letters in the form a voice names.
    asked_far = 'a: go right b: wait or c: attack'
    assert asked.endswith('So what do you want to do? Do you want to ' + asked_far), asked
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
    turn = 'return document.getElementById("turn").checkVisibility()'
    for size in [(1600, 1000), (500, 800), (900, 420), (400, 800)]:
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
        # Only a phone held upright is asked to turn.
        p.wait(f'the line asking to turn at {size}',
               lambda: p.d.execute_script(turn) == (size == (400, 800)), timeout=5)
    assert widths[0] > max(widths[1:]), widths


def case_lines(p):
    """The lines under the screen: while the game loads (counting what has
    come, the welcome already up above them), when it cannot be loaded (with
    a new try, and no welcome left up), and where the browser has no
    WebAssembly."""
    # The game comes slowly, and from the network, not the cache.
    p.site.trickle['.wasm'] = 3.0
    p.d.execute_cdp_cmd('Network.enable', {})
    p.d.execute_cdp_cmd('Network.setCacheDisabled', {'cacheDisabled': True})
    p.d.get(p.site.url + '?slow')
    line = 'const s = document.getElementById("status"); return s.checkVisibility() && s.textContent'
    total = -(-os.path.getsize(os.path.join(os.environ['KRADOX_SITE'], 'kradox-fighter.wasm')) // 1024)
    counted = re.compile(r'Loading the game\u2026 (\d+) of ' + f'{total:,}' + ' kB$')

    def partly():
        m = counted.match(p.d.execute_script(line) or '')
        return m and 0 < int(m.group(1).replace(',', '')) < total
    p.wait('the loading line to count the bytes', partly, timeout=10)
    assert p.welcome(), p.screen()
    p.wait('the game', lambda: p.d.execute_script('return window.kradox.drawnAhead()') is not None)
    assert p.welcome(), p.screen()
    p.wait('the loading line to go', lambda: p.d.execute_script(line) is False, timeout=5)
    p.site.trickle.clear()
    # The game cannot be had: the line says so plainly and offers a new try.
    p.site.missing.add('.wasm')
    p.d.get(p.site.url + '?missing')
    p.wait('the failure', lambda: p.d.find_element(By.ID, 'retry').is_displayed())
    assert p.d.execute_script(line) == 'The game could not be loaded. Check the connection, then try again.'
    p.wait('the screen cleared', lambda: p.screen() == [''] * 25, timeout=5)
    p.site.missing.clear()
    p.d.find_element(By.ID, 'retry').click()
    p.wait('the welcome after the new try', p.welcome)
    # The page's own script cannot be had: the page still says so.
    p.site.missing.add('xterm.mjs')
    p.d.get(p.site.url + '?noscript')
    p.wait('the failure', lambda: p.d.find_element(By.ID, 'retry').is_displayed())
    assert p.d.execute_script(line).startswith('The game could not be loaded'), p.d.execute_script(line)
    p.site.missing.clear()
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
    # The game's cursor as the game shows it: an underline under the cell
    # after its prompt, the third of the third row.
    where = """
const c = document.querySelector('#player .kradox-cursor');
const t = document.querySelector('#player .ap-term').getBoundingClientRect();
const r = c.getBoundingClientRect();
const w = t.width / 80, h = t.height / 25;
return {shape: c.dataset.shape, col: Math.round((r.left - t.left) / w) + 1,
        row: Math.round((r.bottom - t.top) / h), thin: r.height <= h / 4, wide: Math.abs(r.width - w) < 1};
"""
    want = {'shape': 'underline', 'col': 3, 'row': 3, 'thin': True, 'wide': True}
    p.wait("the game's cursor", lambda: p.d.execute_script(where) == want or print(p.d.execute_script(where)),
           timeout=10)


AXE_TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa']


def axe_check(p, where):
    """axe-core finds no failure of WCAG 2.1 A and AA on the page as it stands."""
    with open(os.environ['KRADOX_AXE']) as f:
        p.d.execute_script(f.read())
    result = p.d.execute_async_script(
        'const done = arguments[arguments.length - 1];'
        'axe.run(document, {runOnly: {type: "tag", values: arguments[0]}})'
        '.then((r) => done(r.violations.map((v) => ({id: v.id, help: v.help,'
        ' nodes: v.nodes.map((n) => n.html)}))), (e) => done(String(e)));', AXE_TAGS)
    assert result == [], f'axe at {where}: {json.dumps(result, indent=1)}'


def case_axe(p):
    """No failure of WCAG 2.1 A and AA at the name prompt, at an ending and at
    a bout's prompt; the page has its language and one heading."""
    assert p.d.execute_script('return document.documentElement.lang') == 'en'
    assert p.d.execute_script('return document.querySelectorAll("h1").length') == 1
    p.shift_until('the name prompt', p.name_prompt)
    axe_check(p, 'the name prompt')
    p.keys('Grand Master Kradox', Keys.ENTER)
    p.shift_until('the coward portrait', lambda: p.shows('Press any key to go home to you mum.'))
    p.shift()
    p.wait('the end', p.ended)
    axe_check(p, 'the coward ending')
    p.keys('n')
    p.wait('a new game', lambda: not p.ended() and p.welcome())
    p.answer(NAME_PROMPT, 'Hero')
    far = '(a)go right (b)wait or (c)attack'
    p.shift_until(f'the prompt "{far}"', p.at_prompt(far))
    axe_check(p, "a bout's prompt")


def case_log(p):
    """The accessibility tree holds the reply field's value as the reply is
    typed and edited, its description the question it answers, and the log
    every line of the coward road, in order, as the same game says them in
    virtual time: one entry a flush, the reply kept in its prompt's entry
    where no live region says it again."""
    p.shift_until('the name prompt', p.name_prompt)
    lines, field = p.ax_log()
    assert lines == p.expected['said_name_prompt'], lines
    # The title's lines and the question, all said since the screen began.
    asked = ' '.join(p.expected['said_name_prompt'][1:-1])
    assert description(field) == asked, (description(field), asked)
    p.keys('Grand Master Kradxo', Keys.LEFT, Keys.BACKSPACE)
    p.wait('"Krado"', lambda: p.screen()[4] == '? Grand Master Krado')

    def field_is(value, caret):
        _, field = p.ax_log()
        got = (field.get('value', {}).get('value'),
               p.d.execute_script('return document.getElementById("reply").selectionStart'))
        return got == (value, caret) or print(got)
    p.wait('the field to read "Krado"', lambda: field_is('Grand Master Krado', 17), timeout=5)
    assert p.focused() == 'reply'
    p.keys(Keys.END, 'x')
    p.wait('the field to read "Kradox"', lambda: field_is('Grand Master Kradox', 19), timeout=5)
    p.keys(Keys.ENTER)
    p.shift_until('the coward portrait', lambda: p.shows('Press any key to go home to you mum.'))
    p.keys(' ')
    p.wait('the end', p.ended)
    want = p.expected['said_coward']
    p.wait('the log to hold the road', lambda: p.ax_log()[0] == want or print(p.ax_log()[0]),
           timeout=5)
    _, field = p.ax_log()
    assert field.get('value', {}).get('value', '') == '', field
    assert description(field) == '', field  # no question is open
    entry = p.d.execute_script('''
const e = Array.from(document.querySelectorAll('#log > *')).find(
    (x) => x.textContent.startsWith('WHAT IS YOUR NAME STRANGER?'));
const slot = e && e.querySelector('[aria-live]');
return e && [e.innerText.split('\\n'), slot && slot.getAttribute('aria-live'), slot && slot.innerText];
''')
    assert entry == [['WHAT IS YOUR NAME STRANGER?', '?', 'Grand Master Kradox'], 'off',
                     '\nGrand Master Kradox'], entry


def screen_top(p):
    return p.d.execute_script('return document.getElementById("screen").getBoundingClientRect().top')


def case_tab(p):
    """Tab moves the focus from the game to the page's link and, at the end,
    to the end line, and Shift+Tab back, typing nothing and ringing nothing;
    the screen stays where it is when the end line comes and goes."""
    p.shift_until('the name prompt', p.name_prompt)
    p.wait('the recording link', lambda: p.d.find_element(By.CSS_SELECTOR, '#watch a').is_displayed())
    top = screen_top(p)
    bells = p.d.execute_script('return window.kradox.bells()')
    assert p.focused() == 'reply', p.focused()
    p.keys('Hi', Keys.TAB)
    p.wait('the link to have the focus', lambda: p.focused() == 'A', timeout=5)
    p.shift_tab()
    p.wait('the game to have the focus again', lambda: p.focused() == 'reply', timeout=5)
    p.keys('m')
    p.wait('"Him"', lambda: p.screen()[4] == '? Him')
    assert p.d.execute_script('return window.kradox.bells()') == bells
    p.ctrl('c')
    p.wait('the break', lambda: p.shows('Hit any key to return to system'))
    time.sleep(0.5)  # the break's short delay throws keys away
    p.keys(' ')
    p.wait('the end', p.ended)
    assert screen_top(p) == top, (screen_top(p), top)
    p.keys(Keys.TAB)
    p.wait('the end line to have the focus', lambda: p.focused() == 'again', timeout=5)
    p.keys(Keys.TAB)
    p.wait('the link to have the focus', lambda: p.focused() == 'A', timeout=5)
    p.shift_tab()
    p.wait('the end line to have the focus', lambda: p.focused() == 'again', timeout=5)
    p.shift_tab()
    p.wait('the game to have the focus', lambda: p.focused() == 'reply', timeout=5)
    assert p.ended(), 'Tab started a new game'
    # The end line is in a live region: it is said when it appears.
    live = p.d.execute_script('return document.getElementById("again").closest("[aria-live]").id')
    assert live == 'lines', live
    p.keys(Keys.ENTER)
    p.wait('a new game', lambda: not p.ended() and p.welcome())
    assert screen_top(p) == top, (screen_top(p), top)
    # A click or tap on the screen gives the game the focus back.
    p.keys(Keys.TAB)
    p.wait('the link to have the focus', lambda: p.focused() == 'A', timeout=5)
    p.d.find_element(By.ID, 'screen').click()
    p.wait('the game to have the focus', lambda: p.focused() == 'reply', timeout=5)


def case_bell(p):
    """Bells due before the page may sound are dropped; keys make no audio
    context; after a key, one bell sounds at its volume, and a paste's
    hundreds of bells sound as one at the same volume."""
    p.wait('the welcome flood', p.welcome)
    # A key the code page lacks rings; without the player's own key the
    # page may not sound (an event the page made itself is not the player's).
    for _ in range(3):
        p.d.execute_script('window.dispatchEvent(new KeyboardEvent("keydown", {key: "\u20ac"}))')
    p.wait('three bells', lambda: p.d.execute_script('return window.kradox.bells()') >= 3)
    p.shift_until('the name prompt', p.name_prompt)
    p.keys('H')
    p.wait('"H"', lambda: p.screen()[4] == '? H')
    # Making the audio context holds the page up: no key has made it, even
    # once the page is idle (2 s at most), since no bell has been due and no
    # reply sent.
    time.sleep(2.5)
    assert p.d.execute_script('return window.kradox.audio()') == 'none', 'made behind a key'
    assert p.d.execute_script('return window.kradox.listen()'), 'no audio context'
    time.sleep(0.8)
    assert p.d.execute_script('return window.kradox.heard()') == 0, 'bells were saved up'
    p.d.execute_cdp_cmd('Input.dispatchKeyEvent', {'type': 'keyDown', 'key': '\u20ac', 'text': '\u20ac'})
    p.d.execute_cdp_cmd('Input.dispatchKeyEvent', {'type': 'keyUp', 'key': '\u20ac'})
    p.wait('the bell to sound', lambda: p.d.execute_script('return window.kradox.heard()') > 0.05,
           timeout=5)
    one = p.d.execute_script('return window.kradox.heard()')
    before = p.d.execute_script('return window.kradox.bells()')
    p.paste('x' * 2000)
    p.wait('the paste\'s bells', lambda: p.d.execute_script('return window.kradox.bells()') > before)
    time.sleep(1.0)
    peak = p.d.execute_script('return window.kradox.heard()')
    bells = p.d.execute_script('return window.kradox.bells()') - before
    print(f'one bell peaks at {one:.4f}; a paste of 2,000 characters ({bells} bells due) at {peak:.4f}')
    assert abs(peak - one) < 0.005, (one, peak)


def worker_cache(p):
    """Waits until the service worker controls the page, the site cached;
    returns the names of the page's caches."""
    p.wait('the service worker to control the page',
           lambda: p.d.execute_script('return !!navigator.serviceWorker.controller'), timeout=60)
    return p.d.execute_async_script('caches.keys().then(arguments[arguments.length - 1])')


def play_offline(p):
    """Stops the server, reloads and plays to the name prompt from the cache."""
    p.site.close()
    p.d.refresh()
    p.wait('the page to load offline', lambda: p.d.execute_script('return !!window.kradox'))
    p.shift_until('the name prompt, offline', p.name_prompt)
    p.expect_screen('name_prompt')
    p.answer(NAME_PROMPT, 'Hero')
    p.wait('the get-ready flood, offline', lambda: p.shows('Hero Get ready to fight!'))


def case_offline(p):
    """Installable, and after one visit the game loads and plays with the
    server gone; the recording is still offered."""
    caches = worker_cache(p)
    assert len(caches) == 1, caches
    errors = p.d.execute_cdp_cmd('Page.getInstallabilityErrors', {})['installabilityErrors']
    assert errors == [], errors
    play_offline(p)
    if os.path.exists(os.path.join(p.site.root, 'demo.cast')):
        p.wait('the recording\'s link, offline', lambda: p.d.execute_script(
            'return !document.getElementById("watch").classList.contains("absent")'), timeout=10)


def case_update(p):
    """A changed build served at the next visit replaces the cached one
    whole: with the server then gone, the page is the new build."""
    old = worker_cache(p)
    index = os.path.join(p.site.root, 'index.html')
    with open(index) as f:
        html = f.read()
    with open(index, 'w') as f:
        f.write(html.replace('<head>', '<head>\n<meta name="kradox-build" content="changed">', 1))
    subprocess.run([os.environ['KRADOX_CMAKE'], f'-DSITE={p.site.root}',
                    f'-DTEMPLATE={os.environ["KRADOX_WORKER_TEMPLATE"]}',
                    '-P', os.environ['KRADOX_WORKER_LIST']], check=True)
    with open(os.path.join(p.site.root, 'service-worker.js')) as f:
        new = ['kradox-' + re.search(r"const CACHE = 'kradox-(\w+)'", f.read()).group(1)]
    assert new != old, (new, old)
    p.d.refresh()
    p.wait('the new build\'s cache alone', lambda: worker_cache(p) == new, timeout=60)
    play_offline(p)
    changed = p.d.execute_script('return !!document.querySelector("meta[name=kradox-build]")')
    assert changed, 'the page offline is the old build'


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
        if case in ('recording', 'update'):
            root = os.path.join(tmp, 'site')
            shutil.copytree(site, root)
        if case == 'recording':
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
                      and 'favicon' not in e['message']
                      and not (case == 'lines' and '404' in e['message'])]
            assert not errors, errors
        finally:
            driver.quit()
            server.close()
    print(f'browser.{case}: passed')


if __name__ == '__main__':
    main()
