#!/usr/bin/env python3
"""Compares the game's estimate of how long a line takes to say with espeak-ng.

    python3 bench/speech_lengths.py build/tests/scenes_tests

Plays every fixture road in the pace test (which writes each line said with
its estimate, in seconds at 175 words a minute), has espeak-ng say each
distinct line into a WAV file at its default rate (`espeak-ng -w`), and
reports the estimate's error: mean and largest, absolute and relative, the
total over all lines, and the lines it misses most.
"""
import os
import subprocess
import sys
import tempfile
import wave


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    tests = sys.argv[1]
    with tempfile.TemporaryDirectory() as work:
        estimates_path = os.path.join(work, "estimates.tsv")
        env = dict(os.environ, KRADOX_WRITE_SPEECH_ESTIMATES=estimates_path)
        subprocess.run([tests, "--gtest_filter=*Pace*ScreensOwnPauses*"], env=env, check=True,
                       stdout=subprocess.DEVNULL)
        estimates = {}
        with open(estimates_path, encoding="utf-8") as f:
            for row in f:
                seconds, line = row.rstrip("\n").split("\t", 1)
                estimates[line] = float(seconds)
        wav = os.path.join(work, "line.wav")
        rows = []
        for line, estimate in sorted(estimates.items()):
            subprocess.run(["espeak-ng", "-w", wav, "--stdin"], input=line.encode(), check=True)
            with wave.open(wav) as w:
                measured = w.getnframes() / w.getframerate()
            rows.append((estimate - measured, measured, estimate, line))
    errors = [abs(r[0]) for r in rows]
    relative = [abs(r[0]) / r[1] for r in rows]
    total_measured = sum(r[1] for r in rows)
    total_estimated = sum(r[2] for r in rows)
    print(f"{len(rows)} distinct lines, {total_measured:.1f} s by espeak-ng, "
          f"{total_estimated:.1f} s estimated ({100 * (total_estimated / total_measured - 1):+.1f}%)")
    print(f"error per line: mean {sum(errors) / len(errors):.2f} s "
          f"({100 * sum(relative) / len(relative):.1f}%), largest {max(errors):.2f} s")
    print("missed most (estimate - espeak-ng):")
    for error, measured, estimate, line in sorted(rows, key=lambda r: -abs(r[0]))[:5]:
        print(f"  {error:+.2f} s of {measured:.2f} s: {line}")


if __name__ == "__main__":
    main()
