#!/usr/bin/env bash
# One end-to-end case of the Windows edition under wine, in a folder of its
# own: the driver plays it; a recording is then played back by asciinema.
# Usage: e2e_case.sh CASE WINE_RUN DRIVER.exe GAME.exe
set -uo pipefail
case_name=$1
wine_run=$2
driver=$3
game=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
# wine sees the root of the Unix file system as drive Z:. The driver's last
# line is its verdict: a driver ended with its console says nothing.
# Into a file, not a pipe: wine's console host may outlive the driver and
# would hold a pipe open.
"$wine_run" "$driver" "$case_name" "Z:${game//\//\\}" >driver.out 2>&1 </dev/null
status=$?
tr -d '\r' <driver.out
[ $status -ne 0 ] && exit $status
if [ "$(tail -n 1 driver.out | tr -d "\r")" != passed ]; then
  echo "the driver ended before its verdict"
  exit 1
fi
if [ "$case_name" = record ]; then
  if [ ! -s game.cast ]; then
    echo "no recording was made"
    exit 1
  fi
  if ! command -v asciinema >/dev/null; then
    echo "SKIP: asciinema is not installed, the recording was not played back"
    exit 77
  fi
  # asciinema cat reads its keys from /dev/tty: it gets a terminal of its own.
  played=$(script -qec "asciinema cat game.cast" /dev/null) ||
    { echo "asciinema cannot play the recording"; exit 1; }
  if ! grep -q "THE END." <<<"$played"; then
    echo "the recording does not play up to the last screen"
    exit 1
  fi
  echo "the recording plays in asciinema up to \"THE END.\""
fi
exit 0
