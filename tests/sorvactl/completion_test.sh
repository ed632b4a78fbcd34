#!/bin/bash
# SPDX-License-Identifier: LGPL-2.1-or-later
# The bash completion of sorvactl as bash runs it: for each line typed up to
# the cursor, the words compgen answers, cut as bash puts them in place, and
# the line that results when there is one answer (with the space after it,
# or none where the function asks for none).
#   completion_test.sh COMPLETION-FILE WORK-DIRECTORY [package]
# With "package" the bash-completion package's helpers are loaded first.
set -u
completion=$1 work=$2 mode=${3:-plain}
if [[ $mode == package ]]; then
    helpers=/usr/share/bash-completion/bash_completion
    if [[ ! -r $helpers ]]; then
        echo "skipped: the bash-completion package is not installed (no $helpers)"
        exit 77
    fi
    # shellcheck source=/dev/null
    source "$helpers"
fi
# shellcheck source=/dev/null
source "$completion"
COMP_WORDBREAKS=$' \t\n"\'><=;|&(:'

# What the function asks of bash, outside a completion bash runs itself.
nospace=0
compopt() { [[ " $* " == *" nospace "* ]] && nospace=1; return 0; }

failures=0
# check LINE EXPECTED: EXPECTED is the line after completion, or the
# answers joined by spaces when there are several (empty for none).
check()
{
    local line=$1 expected=$2 got
    COMP_LINE=$line COMP_POINT=${#line} nospace=0
    COMPREPLY=()
    _sorvactl sorvactl "" ""
    if (( ${#COMPREPLY[@]} == 1 )); then
        # bash replaces the part of the word after its last break
        local word=${line##*[[:space:]]} i keep=0
        for (( i = 0; i < ${#word}; i++ )); do
            [[ $COMP_WORDBREAKS == *"${word:i:1}"* ]] && keep=$(( i + 1 ))
        done
        got=${line:0:${#line}-${#word}+keep}${COMPREPLY[0]}
        (( nospace )) || got+=" "
    else
        got="${COMPREPLY[*]}"
    fi
    if [[ $got != "$expected" ]]; then
        echo "[$line] gives [$got], expected [$expected]"
        failures=$(( failures + 1 ))
    fi
}

mkdir -p "$work/shots" && : > "$work/run-a.trace"
presets="sim:none sim:nvidia sim:geforce6 sim:tnt sim:riva128 sim:radeon sim:radeon9200 sim:radeon9800 sim:igp"
presets+=" sim:mobility-m6 sim:xpress200 sim:both"

check 'sorvactl ' 'machines pci formats run play trace help --help --version'
check 'sorvactl fo' 'sorvactl formats '
check 'sorvactl help pl' 'sorvactl help play '
check 'sorvactl trace ' 'show diff'
check 'sorvactl trace s' 'sorvactl trace show '
check 'sorvactl trace d' 'sorvactl trace diff '
check 'sorvactl trace show --fam' 'sorvactl trace show --family '
check 'sorvactl trace show x --family n' 'sorvactl trace show x --family nvidia '
check "sorvactl trace diff $work/run-" "sorvactl trace diff $work/run-a.trace "
check 'sorvactl trace show x --machine=sim:t' 'sorvactl trace show x --machine=sim:tnt '
check 'sorvactl play --machine s' "$presets"
check 'sorvactl play --machine=sim:r' 'riva128 radeon radeon9200 radeon9800'
check 'sorvactl play --machine=sim:x' 'sorvactl play --machine=sim:xpress200 '
check 'sorvactl play --machine sim:mob' 'sorvactl play --machine sim:mobility-m6 '
check 'sorvactl play --machine sim:radeon98' 'sorvactl play --machine sim:radeon9800 '
check 'sorvactl pci --machine=' "$presets"
check 'sorvactl play --fourcc=Y' 'Y800 YVU9 YV12 YUY2 YVYU'
check 'sorvactl play --fourcc=I4' 'sorvactl play --fourcc=I420 '
check 'sorvactl play --fourcc UY' 'sorvactl play --fourcc UYVY '
check 'sorvactl run --fault memory-b' 'sorvactl run --fault memory-bar='
check 'sorvactl run --fault=memory-b' 'sorvactl run --fault=memory-bar='
check 'sorvactl run --fault lock' 'sorvactl run --fault lock-never-granted '
check 'sorvactl run --fault mem' 'memsize-zero memory-bar='
check 'sorvactl pci --road o' 'sorvactl pci --road os2 '
check 'sorvactl play --colorkey o' 'sorvactl play --colorkey off '
check 'sorvactl play --pl' 'sorvactl play --play '
check 'sorvactl play --verb' 'sorvactl play --verbose '
check 'sorvactl run --qu' 'sorvactl run --quiet '
check 'sorvactl machines --' 'sorvactl machines --help '
check 'sorvactl play --src ' ''
check 'sorvactl play --play ' "$(compgen -W "--machine --chip --vendor --vram --mode --fault --road --trace --quiet -q
    --fourcc --src --dest --src-pitch --frames --input --input-frames --play --screenshot --screenshot-each
    --memory-map --verbose -v --select --colorkey --alphakey --eq --deint --get --help" -- "" | tr '\n' ' ' | sed 's/ $//')"
check "sorvactl run --trace=$work/run-" "sorvactl run --trace=$work/run-a.trace "
check "sorvactl play --screenshot-each $work/sh" "sorvactl play --screenshot-each $work/shots "

if (( failures )); then
    echo "$failures completion(s) wrong ($mode)"
    exit 1
fi
