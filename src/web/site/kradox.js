// The browser edition's page: the terminal widget the game draws into, the
// keyboard it reads, the bell, the fit to the window, the lines under the
// screen, and window.kradox, the screen as text for tests and assistive tools.
import { Terminal } from './xterm.mjs';

const COLS = 80;
const ROWS = 25;
const SHAPES = ['hidden', 'underline', 'halfblock'];
// Lines under the screen (the status or end line, the recording's link), in
// heights of the page's font (two lines of 1.2 and their margins of 0.3),
// kept free when the font size is chosen.
const LINES_BELOW = 3.2;

const screenBox = document.getElementById('screen');
const status = document.getElementById('status');
const again = document.getElementById('again');
const watch = document.getElementById('watch');

function say(text) {
  status.textContent = text;
  status.hidden = !text;
}

// The terminal: light grey on black, no scrollback, and a transparent cursor
// (the page draws the game's). It never sees a key: the page reads them all
// before it. Its text field stays writable (disableStdin would make it read
// only), so that a tap brings up a phone's keyboard.
const term = new Terminal({
  cols: COLS,
  rows: ROWS,
  scrollback: 0,
  fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Consolas, Menlo, monospace',
  fontSize: 16,
  lineHeight: 1,
  cursorBlink: false,
  cursorStyle: 'block',
  cursorInactiveStyle: 'none',
  drawBoldTextInBrightColors: false,
  minimumContrastRatio: 1,
  theme: {
    foreground: '#aaaaaa',
    background: '#000000',
    cursor: 'rgba(0, 0, 0, 0)',
    cursorAccent: '#aaaaaa',
    black: '#000000',
    white: '#aaaaaa',
    selectionBackground: '#555555',
  },
});
term.open(screenBox);
const screenEl = term.element.querySelector('.xterm-screen');
const caret = document.createElement('div');
caret.className = 'kradox-cursor';
caret.dataset.shape = 'hidden';
screenEl.appendChild(caret);

// --- The screen and the cursor ---------------------------------------------

let shape = 0;  // the cursor's shape as of the last frame parsed
let firstShownAt = null;
let painted = null;  // called once after the next render (for the benchmark)

function cellSize() {
  return [screenEl.offsetWidth / COLS, screenEl.offsetHeight / ROWS];
}

function placeCaret() {
  const b = term.buffer.active;
  const [w, h] = cellSize();
  const col = Math.min(b.cursorX, COLS - 1);
  caret.dataset.shape = SHAPES[shape];
  // An underline is the bottom eighth of the cell, as on the PC's screen.
  const part = shape === 2 ? 0.5 : 0.125;
  const height = Math.max(1, Math.round(h * part));
  caret.style.left = `${col * w}px`;
  caret.style.top = `${(b.cursorY + 1) * h - height}px`;
  caret.style.width = `${w}px`;
  caret.style.height = `${height}px`;
}

term.onRender(() => {
  if (firstShownAt === null && term.buffer.active.getLine(0).translateToString(true) !== '') {
    firstShownAt = performance.now();
  }
  if (painted) {
    const p = painted;
    painted = null;
    p(performance.now());
  }
});

// The game's frame: the renderer's bytes, then the cursor where they leave it
// (an empty frame too waits for the frames before it).
function show(bytes, cursorShape) {
  term.write(bytes, () => {
    shape = cursorShape;
    placeCaret();
  });
}

// --- Fit to the window ------------------------------------------------------

function fits(size, width, height) {
  return width <= window.innerWidth && height + LINES_BELOW * size <= window.innerHeight;
}

// The largest font size (in half pixels) at which the whole screen and the
// lines under it fit the window. Cells grow in proportion to the font, give
// or take a rounding, so one estimate and a few steps down find it.
function fit() {
  let size = term.options.fontSize;
  const width = screenEl.offsetWidth;
  const height = screenEl.offsetHeight;
  if (width === 0 || height === 0) {
    return;
  }
  const scale = Math.min(
    window.innerWidth / width,
    window.innerHeight / (height + LINES_BELOW * size),
  );
  let next = Math.max(4, Math.floor(size * scale * 2) / 2);
  for (let step = 0; step < 12; ++step) {
    if (next !== term.options.fontSize) {
      term.options.fontSize = next;
    }
    if (next <= 4 || fits(next, screenEl.offsetWidth, screenEl.offsetHeight)) {
      break;
    }
    next -= 0.5;
  }
  size = term.options.fontSize;
  document.documentElement.style.setProperty('--cell-font', `${size}px`);
  placeCaret();
}

window.addEventListener('resize', () => requestAnimationFrame(fit));
if (window.visualViewport) {
  window.visualViewport.addEventListener('resize', () => requestAnimationFrame(fit));
}
fit();

// --- The bell ----------------------------------------------------------------

// Browsers allow sound only after a key press: the context is made at the
// first one, and kept suspended between bells so that it costs nothing.
let audio = null;
let bells = 0;
let hush = 0;

function unlockAudio() {
  if (audio || !window.AudioContext) {
    return;
  }
  try {
    audio = new AudioContext();
    audio.suspend();
  } catch {
    audio = null;
  }
}

function bell() {
  ++bells;
  if (!audio) {
    return;
  }
  audio.resume().then(() => {
    const t = audio.currentTime;
    const tone = audio.createOscillator();
    const gain = audio.createGain();
    tone.type = 'square';
    tone.frequency.value = 800;
    gain.gain.setValueAtTime(0.06, t);
    gain.gain.setValueAtTime(0.06, t + 0.15);
    gain.gain.linearRampToValueAtTime(0, t + 0.17);
    tone.connect(gain).connect(audio.destination);
    tone.start(t);
    tone.stop(t + 0.18);
    clearTimeout(hush);
    hush = setTimeout(() => audio.suspend(), 400);
  }, () => {});
}

// --- Waiting: a Promise that a key-down or the deadline's timer settles ------

let sleeper = null;

function sleep(millis) {
  return new Promise((resolve) => {
    const s = { timer: 0 };
    s.wake = () => {
      if (sleeper === s) {
        sleeper = null;
      }
      clearTimeout(s.timer);
      resolve();
    };
    if (millis >= 0) {
      s.timer = setTimeout(s.wake, Math.ceil(millis));
    }
    sleeper = s;
  });
}

function wakeGame() {
  if (sleeper) {
    sleeper.wake();
  }
}

// --- The keyboard --------------------------------------------------------------

let game = null;  // the running module
let keyBuffer = 0;
let playing = false;  // a game is running (not loading, not over)
let ended = false;
let wantNewGame = null;
const early = [];  // key-downs while the game loads, for its type-ahead queue
let lastKeyDown = null;  // the last key-down the game took

function modifiers(e) {
  const altGraph = e.getModifierState && e.getModifierState('AltGraph');
  return (e.ctrlKey ? 1 : 0) | (e.altKey ? 2 : 0) | (e.metaKey ? 4 : 0) | (altGraph ? 8 : 0);
}

// Hands one key-down to the game: 0 the browser keeps it, 1 the game took it,
// 2 it only raised the key-down signal. Between games it only says which.
function keyDown(key, mods) {
  if (!game) {
    early.push([key, mods]);
    return 0;
  }
  game.stringToUTF8(key, keyBuffer, 64);
  const use = game._kradox_key_down(mods);
  if (use !== 0 && playing) {
    wakeGame();
  }
  return use;
}

// Text typed otherwise than by key-downs (a paste, an on-screen keyboard, a
// composed character), key by key as a terminal types it.
function typeText(text) {
  const chars = Array.from(text.replace(/\r\n?/g, '\n'));
  for (const c of chars) {
    if (c === '\n') {
      keyDown('Enter', 0);
    } else if (c === '\t') {
      keyDown('Tab', 0);
    } else if (c >= ' ') {
      keyDown(c, 0);
    }
  }
}

window.addEventListener('keydown', (e) => {
  // The widget never sees a key: the game reads them all itself.
  e.stopPropagation();
  unlockAudio();
  if (e.isComposing || e.keyCode === 229) {
    return;  // an input method's: its text comes with compositionend
  }
  const use = keyDown(e.key, modifiers(e));
  if (use === 1) {
    e.preventDefault();
    lastKeyDown = { key: e.key, at: e.timeStamp };
    if (ended && !e.repeat) {
      newGame();
    }
  }
}, true);
for (const type of ['keyup', 'keypress']) {
  window.addEventListener(type, (e) => e.stopPropagation(), true);
}
window.addEventListener('input', (e) => {
  if (e.target !== term.textarea) {
    return;
  }
  e.stopPropagation();
  // Some phone keyboards send both a key-down and the text it typed: the
  // text of a key-down the game has just taken is not typed twice.
  const echo = lastKeyDown && lastKeyDown.key === e.data && e.timeStamp - lastKeyDown.at < 100;
  if (!e.isComposing && e.inputType === 'insertText' && e.data && playing && !echo) {
    typeText(e.data);
  }
  if (!e.isComposing) {
    term.textarea.value = '';
  }
}, true);
window.addEventListener('compositionend', (e) => {
  e.stopPropagation();
  if (e.data && playing) {
    typeText(e.data);
  }
  term.textarea.value = '';
}, true);
window.addEventListener('paste', (e) => {
  e.stopPropagation();
  e.preventDefault();
  if (playing) {
    typeText(e.clipboardData.getData('text/plain'));
  }
}, true);
// A tap on the screen focuses the widget's text field, which brings up the
// on-screen keyboard of a phone.
screenBox.addEventListener('click', () => term.focus());
window.addEventListener('pointerdown', unlockAudio, true);

// --- Games -------------------------------------------------------------------

function newGame() {
  if (wantNewGame) {
    const w = wantNewGame;
    wantNewGame = null;
    w();
  }
}
again.addEventListener('click', newGame);

const page = {
  show,
  bell,
  sleep,
  startGame() {
    term.reset();
    shape = 0;
    placeCaret();
    say('');
    again.hidden = true;
    ended = false;
    playing = true;
    term.focus();
    for (const [key, mods] of early.splice(0)) {
      keyDown(key, mods);
    }
  },
  gameOver() {
    playing = false;
    ended = true;
    again.hidden = false;
    return new Promise((resolve) => {
      wantNewGame = resolve;
    });
  },
};

window.kradox = {
  // The 25 rows as shown, trailing blanks dropped.
  screen() {
    const b = term.buffer.active;
    const rows = [];
    for (let r = 0; r < ROWS; ++r) {
      const line = b.getLine(b.viewportY + r);
      rows.push(line ? line.translateToString(true).replace(/ +$/, '') : '');
    }
    return rows;
  },
  // Where the cursor is (row and column from 1) and whether it shows.
  cursor() {
    const b = term.buffer.active;
    return {
      row: b.cursorY + 1,
      col: Math.min(b.cursorX, COLS - 1) + 1,
      shown: shape !== 0,
      shape: SHAPES[shape],
    };
  },
  ended: () => ended,
  bells: () => bells,
  // When the first screen was drawn, in milliseconds from the navigation.
  firstScreenAt: () => firstShownAt,
  // The bytes of the game's heap in use.
  heapInUse: () => (game ? game._kradox_heap_in_use() : 0),
  // Calls `f` with the time of the next render of the screen.
  onNextRender(f) {
    painted = f;
  },
};

async function start() {
  if (typeof WebAssembly !== 'object') {
    return;  // the line under the screen says so already
  }
  try {
    const { default: createKradox } = await import('./kradox-fighter.js');
    game = await createKradox({ page, noInitialRun: true });
    keyBuffer = game._kradox_key_buffer();
    game.callMain([]);
  } catch (err) {
    say(`The game could not be loaded: ${err}`);
    return;
  }
  term.focus();
  // The recording, where the site has one.
  fetch('demo.cast', { method: 'HEAD' }).then((r) => {
    watch.hidden = !r.ok;
  }, () => {});
}

start();
