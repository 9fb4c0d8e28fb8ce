#!/usr/bin/env bash
# Checks that a Windows program imports only DLLs that come with Windows.
# Usage: static_check.sh OBJDUMP PROGRAM.exe
set -uo pipefail
objdump=$1
exe=$2
if [ ! -x "$objdump" ]; then
  echo "SKIP: no mingw-w64 objdump here"
  exit 77
fi
dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'a-z' 'A-Z' | sort -u)
echo "$dlls"
bad=$(echo "$dlls" | grep -Ev '^(KERNEL32|USER32|ADVAPI32|SHELL32|WINMM|MSVCRT|API-MS-WIN-.*)\.DLL$')
if [ -n "$bad" ]; then
  echo "not Windows' own: $bad"
  exit 1
fi
