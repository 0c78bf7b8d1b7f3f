#!/usr/bin/env bash
# What varnok makes from its command table: bash completes commands, options,
# option choices and subcommands in a real bash with the generated script,
# fish completes them too and zsh reads its script;
# man -l renders the generated manual page, without warnings, with every
# command of the table and its example.
#   GeneratedDocsTest.sh VARNOK GENERATED_DIR
set -uo pipefail
varnok=$1
generated=$2
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The words bash offers for the command line "$@" (the last word is completed).
completions() {
  bash --norc --noprofile -c '
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMPREPLY=()
    _varnok_complete
    printf "%s\n" "${COMPREPLY[@]}"' _ "$generated/varnok.bash" "$@" | sort | tr '\n' ' ' | sed 's/ $//'
}

expect_completion() {
  local expected=$1
  shift
  local got
  got=$(completions "$@")
  [[ "$got" == "$expected" ]] || fail "completing '$*': got '$got', expected '$expected'"
}

bash -n "$generated/varnok.bash" || fail "the bash script does not parse"
expect_completion "tree" varnok tr
expect_completion "--json" varnok tree --js
expect_completion "check" varnok --db house.db che
expect_completion "--db" varnok --d
expect_completion "no-sending-object" varnok check --only no-s
expect_completion "three-level two-level" varnok tree --form t
expect_completion "get set" varnok params --device 3 ""
expect_completion "--text" varnok params --device 3 set --te
expect_completion "tables" varnok help ta
expect_completion "bash" varnok completion ba

commands=$("$varnok" help | awk '/^Commands:/ { inside = 1; next } inside && /^  [a-z]/ { print $1 }')
[[ -n "$commands" ]] || fail "varnok help lists no commands"
all=$(completions varnok "")
for command in $commands; do
  [[ " $all " == *" $command "* ]] || fail "bash does not complete the command $command"
done

# zsh: the script parses; fish: it parses and completes the same words.
zsh -n "$generated/_varnok" || fail "the zsh script does not parse"
fish -n "$generated/varnok.fish" || fail "the fish script does not parse"
fish_completions() {
  fish --no-config -c "source '$generated/varnok.fish'; complete -C '$1'" | cut -f1 | sort | tr '\n' ' ' | sed 's/ $//'
}
for case in "tree|varnok tr" "--json|varnok tree --js" "no-sending-object|varnok check --only no-s" \
            "set|varnok params --device 3 s" "tables|varnok help ta"; do
  expected=${case%%|*}
  line=${case#*|}
  got=$(fish_completions "$line")
  [[ "$got" == "$expected" ]] || fail "fish completing '$line': got '$got', expected '$expected'"
done

page=$(MANWIDTH=100 man -l "$generated/varnok.1" 2>"$generated/man-warnings.txt")
[[ $? -eq 0 ]] || fail "man -l failed"
[[ -s "$generated/man-warnings.txt" ]] && fail "man -l warns: $(cat "$generated/man-warnings.txt")"
[[ "$page" == *"VARNOK(1)"* ]] || fail "the page has no VARNOK(1) heading"
for command in $commands; do
  grep -Eq "^   $command\$" <<<"$page" || fail "the manual page has no section for $command"
done
[[ "$page" == *"varnok check --skip unused-group-address --json"* ]] || fail "the manual page lacks check's example"
[[ "$page" == *"EXIT STATUS"* && "$page" == *"NO_COLOR"* ]] || fail "the manual page lacks exit codes or environment"

exit $((failures > 0))
