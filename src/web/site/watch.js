// The recorded game, played back by asciinema's player in the same colours
// and shape as the game's own screen. The player draws every cursor as a
// block, so its own is hidden and the game's is drawn over it, as the game's
// page draws it: a terminal that is never shown follows the same output to
// know where the cursor is, and the output's own sequences say its shape.
import { Terminal } from './xterm.mjs';

const COLS = 80;
const ROWS = 25;
const box = document.getElementById('player');
const player = AsciinemaPlayer.create('demo.cast', box, {
  cols: COLS,
  rows: ROWS,
  autoPlay: true,
  fit: 'both',
  theme: 'kradox',
  cursorMode: 'hidden',
  terminalFontFamily: '"DejaVu Sans Mono", "Liberation Mono", Consolas, Menlo, monospace',
});
window.kradoxRecording = player;

const caret = document.createElement('div');
caret.className = 'kradox-cursor';
caret.dataset.shape = 'hidden';
box.appendChild(caret);

const shadow = new Terminal({ cols: COLS, rows: ROWS, scrollback: 0 });
// DECSCUSR (the cursor's kind) and DECTCEM (shown or hidden).
const CURSOR_SEQUENCES = /\x1b\[(\d) q|\x1b\[\?25([hl])/g;
let events = [];  // the recording's output: [seconds, text]
let fed = 0;  // how many of them the shadow terminal has had
let shape = 'underline';  // the PC's cursor, until the output says otherwise
let shown = true;
let playing = false;

function feed(text) {
  for (const m of text.matchAll(CURSOR_SEQUENCES)) {
    if (m[1] !== undefined) {
      // The game asks for an underline (4) or, while inserting, a block (2),
      // which it means as its lower half block.
      shape = m[1] === '2' ? 'halfblock' : 'underline';
    } else {
      shown = m[2] === 'h';
    }
  }
  shadow.write(text);
}

function place() {
  const term = box.querySelector('.ap-term');
  if (!term) {
    return;
  }
  const outer = box.getBoundingClientRect();
  const r = term.getBoundingClientRect();
  const w = r.width / COLS;
  const h = r.height / ROWS;
  const b = shadow.buffer.active;
  const part = shape === 'halfblock' ? 0.5 : 0.125;
  const height = Math.max(1, Math.round(h * part));
  caret.dataset.shape = shown ? shape : 'hidden';
  caret.style.left = `${r.left - outer.left + Math.min(b.cursorX, COLS - 1) * w}px`;
  caret.style.top = `${r.top - outer.top + (b.cursorY + 1) * h - height}px`;
  caret.style.width = `${w}px`;
  caret.style.height = `${height}px`;
}

// Brings the shadow terminal to the player's time (from the start again
// after a seek backwards), then places the cursor.
function follow() {
  const now = player.getCurrentTime() || 0;
  if (fed > 0 && events[fed - 1][0] > now) {
    shadow.reset();
    fed = 0;
    shape = 'underline';
    shown = true;
  }
  while (fed < events.length && events[fed][0] <= now) {
    feed(events[fed][1]);
    ++fed;
  }
  shadow.write('', place);
}

// Only while the recording plays does the page look at every frame.
function frame() {
  follow();
  if (playing) {
    requestAnimationFrame(frame);
  }
}

fetch('demo.cast').then((r) => r.text()).then((text) => {
  events = text.split('\n').slice(1).filter((l) => l.trim())
    .map((l) => JSON.parse(l)).filter((e) => e[1] === 'o').map((e) => [e[0], e[2]]);
  follow();
}, () => {});
for (const name of ['play', 'playing']) {
  player.addEventListener(name, () => {
    if (!playing) {
      playing = true;
      requestAnimationFrame(frame);
    }
  });
}
for (const name of ['pause', 'ended']) {
  player.addEventListener(name, () => {
    playing = false;
    follow();
  });
}
player.addEventListener('seeked', follow);
window.addEventListener('resize', () => requestAnimationFrame(place));
