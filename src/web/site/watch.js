// The recorded game, played back by asciinema's player in the same colours
// and shape as the game's own screen.
window.kradoxRecording = AsciinemaPlayer.create('demo.cast', document.getElementById('player'), {
  cols: 80,
  rows: 25,
  autoPlay: true,
  fit: 'both',
  theme: 'kradox',
  terminalFontFamily: '"DejaVu Sans Mono", "Liberation Mono", Consolas, Menlo, monospace',
});
