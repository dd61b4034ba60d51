#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks how the program finds the window: a copy of the built program is run with a stand-in
# window program (a script that records its arguments and display, and ends with status 7)
# beside it, as in a build tree, or in ../libexec, as installed, or with none. A run for a person
# on a display becomes the window program with the same arguments; without one it says once how
# to get the window and goes on without it; --scan, --terminal and a run without a display never
# start it.
#
# Usage: window_handoff.sh BUILT_PROGRAM
# Exit status: 0 passed, 1 failed.
set -u
built_program=$1

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config/fileward" "$work/drive" "$work/index" "$work/home"
mkdir -m 0700 "$work/run"
printf '[Drives]\nC=%s\n' "$work/drive" > "$work/config/fileward/drives.ini"
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# layout WHERE: a program folder with the window program beside the program, in ../libexec, or
# nowhere; prints the program's path.
layout() {
  top="$work/$1"
  rm -rf "$top"
  mkdir -p "$top/bin" "$top/libexec"
  cp "$built_program" "$top/bin/fileward"
  case $1 in
    beside) window="$top/bin/fileward-window" ;;
    installed) window="$top/libexec/fileward-window" ;;
    *) window="" ;;
  esac
  if [ -n "$window" ]; then
    # shellcheck disable=SC2016  # the stand-in expands its own arguments
    printf '#!/bin/sh\nprintf "%%s|%%s\\n" "$*" "$DISPLAY" > "%s"\nexit 7\n' "$work/window.ran" > "$window"
    chmod +x "$window"
  fi
  printf '%s\n' "$top/bin/fileward"
}

hint='install the package fileward-gui'
# case|layout|display|arguments|status|the window program's arguments, - when not started|its DISPLAY|hints
cases='
person on a display, window beside|beside|:0|--user-data|7|--user-data|:0|0
person on a display, window installed|installed|:0|-C '"$work/index"'|7|-C '"$work/index"'|:0|0
person on a display, no window|none|:0||2|-|-|1
person without a display|beside|||2|-|-|0
--scan on a display|beside|:0|--scan -C '"$work/index"'|0|-|-|0
--terminal on a display|beside|:0|--terminal|3|-|-|0
'
printf '%s\n' "$cases" | while IFS='|' read -r name where display arguments status record_args record_display hints; do
  [ -n "$name" ] || continue
  program=$(layout "$where")
  rm -f "$work/window.ran"
  # shellcheck disable=SC2086  # the case's arguments, split on spaces
  env -i HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" \
    DISPLAY="$display" "$program" $arguments </dev/null >"$work/out" 2>"$work/err"
  got=$?
  [ $got -eq "$status" ] || { cat "$work/err"; fail "$name: status $got, expected $status"; }
  if [ "$record_args" = "-" ]; then
    [ -e "$work/window.ran" ] && fail "$name: the window program was started"
  else
    expected="$record_args|$record_display"
    recorded=$(cat "$work/window.ran" 2>/dev/null)
    [ "$recorded" = "$expected" ] || fail "$name: the window program got '$recorded', expected '$expected'"
  fi
  count=$(grep -c "$hint" "$work/err")
  [ "$count" -eq "$hints" ] || { cat "$work/err"; fail "$name: the hint appears $count times, expected $hints"; }
  [ $failed -eq 0 ] || exit 1
done || failed=1

[ $failed -eq 0 ] && echo "ok: a run on a display finds the window program, or says how to get it"
exit $failed
