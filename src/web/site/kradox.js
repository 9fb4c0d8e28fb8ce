// The browser edition's page: the terminal widget the game draws into, the
// log and the reply field a screen reader follows, the keyboard the game
// reads, the bell, the fit to the window, the lines under the screen, and
// window.kradox, the screen as text for tests.
import { Terminal } from './xterm.mjs';
import firstFrame from './kradox-first-frame.js';

// The start's steps, as marks in the Performance timeline, for the
// benchmark that times them (bench/web_timeline.py); a mark costs nothing.
const step = (name) => performance.mark && performance.mark(`kradox:${name}`);
step('script');

const COLS = 80;
const ROWS = 25;
const SHAPES = ['hidden', 'underline', 'halfblock'];
// Lines under the screen (the status or end line, the recording's link), in
// heights of the page's font (two lines of 1.2 and their margins of 0.3),
// kept free when the font size is chosen; a third when the window asks to be
// turned.
const LINES_BELOW = 3.2;
const LINE = 1.5;
// Below this font size (in pixels) a window held upright is asked to turn.
const READABLE = 9;
// The log keeps this many flushes' lines for reading back.
const LOG_BATCHES = 200;
const FONT_FAMILY = window.kradoxFont.family;
// The font size the widget is opened with, before the window is measured.
const FIRST_FONT = 16;

const pageBox = document.getElementById('page');
const screenBox = document.getElementById('screen');
const status = document.getElementById('status');
const progress = document.getElementById('progress');
const again = document.getElementById('again');
const retry = document.getElementById('retry');
const watch = document.getElementById('watch');
const turn = document.getElementById('turn');
const log = document.getElementById('log');
const field = document.getElementById('reply');
const question = document.getElementById('question');

const canRun = typeof WebAssembly === 'object';

function say(text) {
  status.textContent = text;
  status.hidden = !text;
}

// --- Fit to the window ------------------------------------------------------

// The screen's cell in CSS pixels at a font size, as the widget will lay it
// out: its own measure (the canvas's metrics of "W") and its rounding to
// device pixels. Nothing is laid out to know it, so the font size is chosen
// before the widget opens and it measures once. The canvas is the one the
// page's first script set up; where it could make none, the cell is taken as
// a monospace font's usual 0.6 by 1.2 ems.
const metrics = window.kradoxFont.canvas;

const measured = new Map();  // font size: the metrics of "W"

function cellAt(size) {
  if (!metrics) {
    measured.set(size, [size * 0.6, Math.ceil(size * 1.2)]);
  } else if (!measured.has(size)) {
    metrics.font = `${size}px ${FONT_FAMILY}`;
    const m = metrics.measureText('W');
    measured.set(size, [m.width, m.fontBoundingBoxAscent !== undefined
      ? Math.ceil(m.fontBoundingBoxAscent + m.fontBoundingBoxDescent) : Math.ceil(size * 1.2)]);
  }
  const [wide, high] = measured.get(size);
  const dpr = window.devicePixelRatio || 1;
  const width = Math.round(wide * dpr * COLS) / dpr / COLS;
  const height = Math.round(Math.ceil(high * dpr) * ROWS) / dpr / ROWS;
  return [width, height];
}

function linesBelow() {
  return LINES_BELOW + (turn.hidden ? 0 : LINE);
}

function fits(size, width, height) {
  return width <= window.innerWidth && height + linesBelow() * size <= window.innerHeight;
}

// The largest font size (in half pixels) at which the whole screen and the
// lines under it fit the window, `cellOf(size)` giving the cell at a size.
// Cells grow in proportion to the font, give or take a rounding, so one
// estimate and a few steps down find it.
function largestFitting(size, cellOf) {
  let [w, h] = cellOf(size);
  if (w === 0 || h === 0) {
    return size;
  }
  const scale = Math.min(window.innerWidth / (w * COLS),
                         window.innerHeight / (h * ROWS + linesBelow() * size));
  let next = Math.max(4, Math.floor(size * scale * 2) / 2);
  for (let step = 0; step < 12; ++step) {
    [w, h] = cellOf(next);
    if (next <= 4 || fits(next, w * COLS, h * ROWS)) {
      break;
    }
    next -= 0.5;
  }
  return next;
}

// A window held upright that makes the screen too small to read is asked to
// turn; the line takes its place, and the screen fits again.
function chooseSize(size, cellOf) {
  let next = largestFitting(size, cellOf);
  const wantTurn = next < READABLE && window.innerHeight > window.innerWidth;
  if (wantTurn !== !turn.hidden) {
    turn.hidden = !wantTurn;
    next = largestFitting(next, cellOf);
  }
  return next;
}

let cell = cellAt(FIRST_FONT);  // the screen's cell as last laid out or foreseen
let fontSize = chooseSize(FIRST_FONT, cellAt);
cell = cellAt(fontSize);
document.documentElement.style.setProperty('--cell-font', `${fontSize}px`);

// The terminal: light grey on black, no scrollback, and a transparent cursor
// (the page draws the game's). It never sees a key nor the focus: the page
// reads the keys before it, and the reply field takes the focus. It is inert,
// out of the accessibility tree: the screen is one picture, its words are in
// the log.
const term = new Terminal({
  cols: COLS,
  rows: ROWS,
  scrollback: 0,
  fontFamily: FONT_FAMILY,
  fontSize,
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
step('terminal');
const caret = document.createElement('div');
caret.className = 'kradox-cursor';
caret.dataset.shape = 'hidden';

// The game's first screen is known before the game is here (the build drew
// it): it is parsed at once, before the widget opens, so that the widget's
// first render shows it rather than a blank screen, and the welcome is up
// while the game loads. The game's own first frame then finds it there.
let ahead = canRun ? firstFrame : null;
if (ahead) {
  term.input('', true);  // the next write is parsed at once, not in a later task
  term.write(ahead);
}
pageBox.classList.replace('starting', 'first');
term.open(screenBox);
term.element.inert = true;
const screenEl = term.element.querySelector('.xterm-screen');
screenEl.appendChild(caret);
step('opened');

// --- The screen and the cursor ---------------------------------------------

let shape = 0;  // the cursor's shape as of the last frame parsed
let firstShownAt = null;
let painted = null;  // called once after the next render (for the benchmark)
// Settled once the first screen is painted: the game is started only then,
// so that its loading does not hold up that paint. A page in the background
// paints nothing: it starts all the same, a moment later.
let firstPainted = null;
const firstShown = new Promise((resolve) => {
  firstPainted = resolve;
  setTimeout(resolve, 500);
});

// Places the page's cursor by the cell size known (nothing is laid out for it).
function placeCaret() {
  const b = term.buffer.active;
  const [w, h] = cell;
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

function rendered() {
  if (firstShownAt === null && term.buffer.active.getLine(0).translateToString(true) !== '') {
    firstShownAt = performance.now();
    step('first screen');
    // The foreseen size is checked against the laid-out screen once the
    // first frame is up.
    requestAnimationFrame(() => setTimeout(() => {
      pageBox.classList.remove('first');
      firstPainted();
      fit();
    }, 0));
  }
  if (painted) {
    const p = painted;
    painted = null;
    p(performance.now());
  }
}

term.onRender(rendered);

// Whether the game's first frame was the one drawn ahead (for the tests):
// null until it comes.
let aheadMatched = null;

function same(a, b) {
  return a.length === b.length && a.every((byte, i) => byte === b[i]);
}

// The game's frame: the renderer's bytes, then the cursor where they leave
// it, the transcript's lines and the bell, together (an empty frame too waits
// for the frames before it).
function show(bytes, cursorShape, bellDue, said) {
  const done = () => {
    shape = cursorShape;
    placeCaret();
    if (said) {
      hear(said);
    }
    if (bellDue) {
      bell();
    }
  };
  if (ahead) {
    // The first frame: already on the screen when it is the one drawn ahead;
    // otherwise it is drawn over it (a first frame draws every cell).
    aheadMatched = same(bytes, ahead);
    ahead = null;
    if (aheadMatched) {
      term.write('', done);
      return;
    }
  }
  term.write(bytes, done);
}

// --- The transcript: the log and the reply field ---------------------------

let replyText = '';
let replyCursor = 0;
// Where the reply being typed will stay in the log once it is sent: a part
// of the prompt's own entry that is no live region, so that the reply, heard
// key by key as it was typed, is not said again.
let replySlot = null;

// One flush's lines, as one entry of the log: a screen reader says the
// entry whole, in the order written.
function newEntry() {
  const entry = document.createElement('p');
  entry.className = 'said';
  return entry;
}

function addLine(entry, text) {
  if (entry.firstChild) {
    entry.appendChild(document.createElement('br'));
  }
  entry.appendChild(document.createTextNode(text));
}

function keepReply(text) {
  const slot = replySlot;
  replySlot = null;
  if (!slot) {
    return;
  }
  const fill = () => {
    slot.appendChild(document.createElement('br'));
    slot.appendChild(document.createTextNode(text));
  };
  if (slot.isConnected) {
    fill();
  } else {
    // Sent in the flush that asked: it goes in once that entry has been
    // announced.
    requestAnimationFrame(() => setTimeout(fill, 0));
  }
}

// The field shows the reply as the game edits it, with the caret where the
// game's is: a screen reader echoes what is typed and reads the line.
function mirrorReply() {
  if (field.value !== replyText) {
    field.value = replyText;
  }
  if (document.activeElement === field) {
    field.setSelectionRange(replyCursor, replyCursor);
  }
}

// A batch of the transcript (see web/page_transcript.h): lines, the
// prompt's question, the reply as it stands, the reply's end.
function hear(batch) {
  const entry = newEntry();
  for (const call of batch.split('\n')) {
    switch (call[0]) {
      case 'L':
        if (call.length > 1) {  // empty: a new screen, nothing to say
          addLine(entry, call.slice(1));
        }
        break;
      case 'Q':
        question.textContent = call.slice(1);
        break;
      case 'R': {
        const gap = call.indexOf(' ');
        replyText = call.slice(gap + 1);
        replyCursor = Number(call.slice(1, gap));
        if (!replySlot) {
          replySlot = document.createElement('span');
          replySlot.setAttribute('aria-live', 'off');
          entry.appendChild(replySlot);
        }
        mirrorReply();
        break;
      }
      case 'E':
        keepReply(replyText);
        replyText = '';
        replyCursor = 0;
        question.textContent = '';
        mirrorReply();
        makeAudioSoon();
        break;
      default:
        break;
    }
  }
  if (entry.firstChild) {
    log.appendChild(entry);
    while (log.childElementCount > LOG_BATCHES) {
      log.firstElementChild.remove();
    }
  }
}

// --- Fit to the window, as it changes ----------------------------------------

// The screen's cell as laid out at `size` (the widget measures again).
function laidOutCell(size) {
  if (term.options.fontSize !== size) {
    term.options.fontSize = size;
  }
  return [screenEl.offsetWidth / COLS, screenEl.offsetHeight / ROWS];
}

function fit() {
  fontSize = chooseSize(fontSize, laidOutCell);
  cell = laidOutCell(fontSize);
  document.documentElement.style.setProperty('--cell-font', `${fontSize}px`);
  placeCaret();
}

window.addEventListener('resize', () => requestAnimationFrame(fit));
if (window.visualViewport) {
  window.visualViewport.addEventListener('resize', () => requestAnimationFrame(fit));
}

// --- The bell ----------------------------------------------------------------

// As a terminal's: the bells due with one frame sound once, at one volume,
// and a bell never sounds over the one before it. Browsers allow sound only
// once the player has pressed a key or clicked; bells before that are
// dropped, not saved up. Making the audio context holds the page up for tens
// of milliseconds, so it is made where no key waits for it: at the first
// bell due, once its frame is painted, or when the page is idle after a
// reply is sent. It is kept suspended between bells so that it costs nothing.
const TONE = 0.17;  // seconds, with its fade
const VOLUME = 0.06;
let audio = null;
let out = null;  // where every bell goes: the speakers, and a test's ear
let ringing = false;  // a bell is sounding, or waiting for the context
let bells = 0;
let hush = 0;

function activated() {
  return !navigator.userActivation || navigator.userActivation.hasBeenActive;
}

function makeAudio() {
  if (audio || !window.AudioContext || !activated()) {
    return;
  }
  try {
    audio = new AudioContext();
    out = audio.createGain();
    out.connect(audio.destination);
    audio.suspend();
  } catch {
    audio = null;
  }
}

function bell() {
  ++bells;
  if (ringing || !activated()) {
    return;
  }
  ringing = true;
  if (!audio) {
    // The key that made sound allowed has rung it: the context is made once
    // its frame is painted, and the bell sounds a moment late.
    requestAnimationFrame(() => setTimeout(() => {
      makeAudio();
      ringing = false;
      if (audio) {
        --bells;
        bell();
      }
    }, 0));
    return;
  }
  clearTimeout(hush);
  audio.resume().then(() => {
    const t = audio.currentTime;
    const tone = audio.createOscillator();
    const gain = audio.createGain();
    tone.type = 'square';
    tone.frequency.value = 800;
    gain.gain.setValueAtTime(VOLUME, t);
    gain.gain.setValueAtTime(VOLUME, t + TONE - 0.02);
    gain.gain.linearRampToValueAtTime(0, t + TONE);
    tone.connect(gain).connect(out);
    tone.onended = () => {
      ringing = false;
      hush = setTimeout(() => audio.suspend(), 400);
    };
    tone.start(t);
    tone.stop(t + TONE + 0.01);
  }, () => {
    ringing = false;
  });
}

// For the measurements: the loudest sample the bells have sent so far.
let ear = null;
function listen() {
  makeAudio();
  if (!audio || ear) {
    return !!audio;
  }
  const analyser = audio.createAnalyser();
  analyser.fftSize = 32768;
  out.connect(analyser);
  const samples = new Float32Array(analyser.fftSize);
  ear = { peak: 0 };
  setInterval(() => {
    analyser.getFloatTimeDomainData(samples);
    for (const v of samples) {
      ear.peak = Math.max(ear.peak, Math.abs(v));
    }
  }, 100);
  return true;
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
  if (use !== 0) {
    // The widget parses the next write at once, not in a later task, only
    // after a key typed into it; it never sees the keys, so it is told. A
    // fresh browser otherwise paints the first echoes a frame late.
    term.input('', true);
  }
  if (use !== 0 && playing) {
    wakeGame();
  }
  return use;
}

// Text typed otherwise than by key-downs (a paste, an on-screen keyboard, a
// composed character), key by key as a terminal types it. A tab moves no
// focus here: it is left out.
function typeText(text) {
  const chars = Array.from(text.replace(/\r\n?/g, '\n'));
  for (const c of chars) {
    if (c === '\n') {
      keyDown('Enter', 0);
    } else if (c >= ' ') {
      keyDown(c, 0);
    }
  }
}

// The keys are the game's while the focus is on the game (its reply field,
// the screen or nowhere); on the page's link and buttons they are theirs.
function gameHasFocus() {
  const f = document.activeElement;
  return !f || f === field || f === document.body || screenBox.contains(f);
}

window.addEventListener('keydown', (e) => {
  // The widget never sees a key: the game reads them all itself.
  e.stopPropagation();
  if (!gameHasFocus()) {
    return;
  }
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
// After a reply is sent, the page sets up the sound while idle.
function makeAudioSoon() {
  if (audio || !activated()) {
    return;
  }
  if (window.requestIdleCallback) {
    requestIdleCallback(makeAudio, { timeout: 2000 });
  } else {
    setTimeout(makeAudio, 250);
  }
}

field.addEventListener('input', (e) => {
  // Some phone keyboards send both a key-down and the text it typed: the
  // text of a key-down the game has just taken is not typed twice.
  const echo = lastKeyDown && lastKeyDown.key === e.data && e.timeStamp - lastKeyDown.at < 100;
  if (!e.isComposing && e.inputType === 'insertText' && e.data && playing && !echo) {
    typeText(e.data);
  }
  if (!e.isComposing) {
    mirrorReply();  // the field shows what the game has, nothing else
  }
});
field.addEventListener('compositionend', (e) => {
  if (e.data && playing) {
    typeText(e.data);
  }
  mirrorReply();
});
window.addEventListener('paste', (e) => {
  if (!gameHasFocus()) {
    return;
  }
  e.stopPropagation();
  e.preventDefault();
  if (playing) {
    typeText(e.clipboardData.getData('text/plain'));
  }
}, true);
// A tap or click on the screen gives the game the focus, which brings up a
// phone's on-screen keyboard.
screenBox.addEventListener('click', () => field.focus());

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
  sleep,
  startGame() {
    if (!ahead) {
      term.reset();  // a new game; the first one draws over what is drawn ahead
    }
    shape = 0;
    placeCaret();
    say('');
    again.hidden = true;
    ended = false;
    playing = true;
    if (!document.activeElement || document.activeElement === document.body || document.activeElement === again) {
      field.focus();
    }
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
  // Starts listening to the bells (once the page may sound); then the
  // loudest sample they have sent.
  listen,
  heard: () => (ear ? ear.peak : null),
  // The audio context's state: none before it is made.
  audio: () => (audio ? audio.state : 'none'),
  // When the first screen was drawn, in milliseconds from the navigation.
  firstScreenAt: () => firstShownAt,
  // Whether the game's first frame was the one drawn ahead: null before it.
  drawnAhead: () => aheadMatched,
  // The bytes of the game's heap in use.
  heapInUse: () => (game ? game._kradox_heap_in_use() : 0),
  // Calls `f` with the time of the next render of the screen.
  onNextRender(f) {
    painted = f;
  },
};

// Thousands grouped with commas, as the loading line counts (no locale is
// looked up on the way to the first screen).
function grouped(n) {
  return String(n).replace(/\B(?=(\d{3})+(?!\d))/g, ',');
}

// The game's WebAssembly, compiled as its bytes arrive, while the line under
// the screen counts them from a copy. Where the browser cannot compile it as
// it comes, it is compiled once it is all here.
async function compileGame() {
  const response = await fetch('kradox-fighter.wasm');
  if (!response.ok) {
    throw new Error(`the server answered ${response.status}`);
  }
  const compiled = WebAssembly.compileStreaming
    ? WebAssembly.compileStreaming(response.clone()).catch(() => null) : null;
  const total = Number(response.headers.get('Content-Length')) || 0;
  const kb = (n) => grouped(Math.ceil(n / 1024));
  const parts = [];
  let received = 0;
  const reader = response.body.getReader();
  for (;;) {
    const { done, value } = await reader.read();
    if (done) {
      break;
    }
    parts.push(value);
    received += value.length;
    progress.textContent = total ? ` ${kb(received)} of ${kb(total)} kB` : ` ${kb(received)} kB`;
  }
  const module = compiled && await compiled;
  return module || WebAssembly.compile(await new Blob(parts).arrayBuffer());
}

async function start() {
  if (!canRun) {
    pageBox.classList.remove('first');  // no first screen comes
    say('This browser cannot run the game: it has no WebAssembly.');
    return;
  }
  try {
    // The game is fetched once the welcome is up: until then its bytes
    // would only take the page's time from the files the welcome needs.
    await firstShown;
    const [{ default: createKradox }, compiled] = await Promise.all([
      import('./kradox-fighter.js'), compileGame()]);
    step('compiled');
    game = await createKradox({
      page,
      noInitialRun: true,
      instantiateWasm(imports, ready) {
        WebAssembly.instantiate(compiled, imports).then((instance) => ready(instance, compiled));
        return {};
      },
    });
    keyBuffer = game._kradox_key_buffer();
    step('instantiated');
  } catch (err) {
    console.warn('The game could not be loaded:', err);
    window.kradoxCannotLoad(
      'The game could not be loaded. Check the connection, then try again.');
    ahead = null;
    term.reset();  // no welcome where no game comes
    return;
  }
  game.callMain([]);
  step('first frame');
  // The recording, where the site has one.
  fetch('demo.cast', { method: 'HEAD' }).then((r) => {
    watch.classList.toggle('absent', !r.ok);
  }, () => {});
}

start();

// After one visit the page plays with no network: the service worker keeps
// the site's files. Registered once the page has loaded, so that it never
// delays the first screen; a page opened from a file has no worker.
if ('serviceWorker' in navigator) {
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('service-worker.js').catch((err) => {
      console.warn('The page cannot be kept for playing offline:', err);
    });
  });
}
