#!/usr/bin/env python3
"""The bash completion run by bash-completion itself, against the program's
own --help: completing "-" offers exactly the options --help lists, a prefix
narrows them, and a file is completed after an option that takes one.

    completion_test.py GAME COMPLETION_FILE

Exits 77 (skipped) where bash-completion is not installed.
"""

import os
import re
import subprocess
import sys
import tempfile

BASH_COMPLETION = '/usr/share/bash-completion/bash_completion'


def complete(completion, line, cwd):
    """The words bash would offer for `line`, the cursor at its end."""
    script = r'''
source "$1"  # its status is that of its last test, not of a failure
declare -F _init_completion >/dev/null || exit 3
source "$2" || exit 3
read -ra COMP_WORDS <<<"$3"
[[ $3 == *' ' ]] && COMP_WORDS+=('')
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMP_LINE=$3
COMP_POINT=${#COMP_LINE}
_kradox_fighter kradox-fighter "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
printf '%s\n' "${COMPREPLY[@]}"
'''
    out = subprocess.run(['bash', '-c', script, 'bash', BASH_COMPLETION, completion, line],
                         cwd=cwd, capture_output=True, text=True, check=True).stdout
    return sorted(w for w in out.split('\n') if w)


def help_options(game):
    """Every option --help names: a word that starts with - or -- at the start
    of a line or after a blank, "[" or "|"."""
    text = subprocess.run([game, '--help'], capture_output=True, text=True, check=True).stdout
    return sorted(set(re.findall(r'(?:^|(?<=[\s\[|,]))(--?[A-Za-z][A-Za-z-]*)', text)))


def main():
    game, completion = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    if not os.path.exists(BASH_COMPLETION):
        print('SKIP: bash-completion is not installed (apt-get install bash-completion)')
        return 77
    failures = []
    with tempfile.TemporaryDirectory() as cwd:
        open(os.path.join(cwd, 'game.cast'), 'w').close()
        os.mkdir(os.path.join(cwd, 'games'))

        want = help_options(game)
        got = complete(completion, 'kradox-fighter -', cwd)
        if got != want:
            failures.append(f'"-" completes to {got}; --help lists {want}')
        longs = [o for o in want if o.startswith('--r')]
        got = complete(completion, 'kradox-fighter --r', cwd)
        if got != longs:
            failures.append(f'"--r" completes to {got}, not {longs}')
        for line in ['kradox-fighter --record ', 'kradox-fighter --force --record g',
                     'kradox-fighter --transcript ']:
            got = complete(completion, line, cwd)
            if got != ['game.cast', 'games']:
                failures.append(f'"{line}" completes to {got}, not the files')
        got = complete(completion, 'kradox-fighter --screen-reader ', cwd)
        if got:
            failures.append(f'a word after the options completes to {got}: the game takes none')
    for f in failures:
        print('FAIL:', f)
    if not failures:
        print('PASS: the completion offers', ' '.join(want))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
