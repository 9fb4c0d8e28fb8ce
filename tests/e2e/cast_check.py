"""Checks that a file is a whole asciicast v2 recording of the game: the
header, then output events in time order, every line valid JSON.
Usage: cast_check.py FILE [TERM]  (prints the number of events)."""
import json
import sys


def main():
    path = sys.argv[1]
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if not text.endswith("\n"):
        sys.exit(f"{path}: the last line is cut off")
    lines = text.split("\n")[:-1]
    header = json.loads(lines[0])
    for key, value in (("version", 2), ("width", 80), ("height", 25),
                       ("title", "Kradox Fighter")):
        if header.get(key) != value:
            sys.exit(f"{path}: header {key} is {header.get(key)!r}, not {value!r}")
    if not isinstance(header.get("timestamp"), int):
        sys.exit(f"{path}: no start time in the header")
    if len(sys.argv) > 2 and header.get("env", {}).get("TERM") != sys.argv[2]:
        sys.exit(f"{path}: TERM is {header.get('env')!r}, not {sys.argv[2]!r}")
    last = 0.0
    for n, line in enumerate(lines[1:], start=2):
        event = json.loads(line)
        if (not isinstance(event, list) or len(event) != 3 or event[1] != "o"
                or not isinstance(event[2], str) or not event[2]):
            sys.exit(f"{path}:{n}: not an output event: {line[:80]}")
        if event[0] < last:
            sys.exit(f"{path}:{n}: time goes back from {last} to {event[0]}")
        last = event[0]
        for seq in ("\x1b[?2026", "\x1b[?u", "\x1b[>", "\x1b[c"):
            if seq in event[2]:
                sys.exit(f"{path}:{n}: holds {seq!r}, which only the terminal at hand needs")
    print(len(lines) - 1)


main()
