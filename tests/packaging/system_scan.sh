#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs the built program as the system unit runs it (the arguments of its ExecStart, the
# profile shipped for it), on a small drive of its own instead of the shipped drive map, and
# checks what the profile promises: every file is checked whatever its name (a program without
# extension, a versioned library, a kernel module, a name beginning with a dot), the index and the report go to the state
# directory and nowhere else, and a change is reported again by every scan until it is accepted.
# The metrics go to the textfile collector's directory when it exists, and nowhere when it does
# not, which changes nothing else.
# On Debian it also checks that every directory of the shipped drive map exists, since a
# missing drive fails every scan.
#
# Usage: system_scan.sh SERVICE ETC_DIR BUILT_PROGRAM
#   SERVICE: the generated system fileward-scan.service; ETC_DIR: packaging/etc.
# Exit status: 0 passed, 1 failed.
set -u
# The directories made here are writable by their owner alone whatever umask the suite runs
# with: the program run as root refuses a working directory that others can write.
umask 022
service=$1
etc_dir=$2
built_program=$3

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/etc/fileward" "$work/state" "$work/cwd" "$work/drive/lib" "$work/drive/modules" \
  "$work/drive/.cache"
mkdir -m 0700 "$work/run"
cp "$etc_dir/profile.ini" "$work/etc/fileward/profile.ini"
printf '[Drives]\nC=%s\n' "$work/drive" > "$work/etc/fileward/drives.ini"
printf 'program\n' > "$work/drive/prog"
printf 'library\n' > "$work/drive/lib/libx.so.1.2"
printf 'module\n' > "$work/drive/modules/x.ko"
printf 'hidden\n' > "$work/drive/.cache/.x"

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# The unit's arguments, with its state directory and the collector's directory moved into the
# work directory.
textfile="$work/textfile"
args=$(sed -n 's|^ExecStart=[^ ]* ||p' "$service" |
  sed -e "s|/var/lib/fileward|$work/state|g" -e "s|/var/lib/prometheus/node-exporter|$textfile|g")
case $args in
  *"$work/state"*) ;;
  *) fail "the unit's ExecStart does not work in /var/lib/fileward: $args" ;;
esac
case $args in
  *"--metrics $textfile/fileward.prom"*) ;;
  *) fail "the unit's ExecStart writes no metrics for the textfile collector: $args" ;;
esac

# scan EXPECTED WHAT: one run as the unit runs it; fails unless its status is EXPECTED.
scan() {
  # shellcheck disable=SC2086  # the unit's arguments, split as systemd splits them
  (cd "$work/cwd" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
    XDG_CONFIG_HOME="$work/etc" XDG_RUNTIME_DIR="$work/run" "$built_program" $args)
  status=$?
  [ $status -eq "$1" ] || fail "$2: exit status $status, expected $1"
}

report="$work/state/FILEWARD.RPT"
scan 0 "first scan (no textfile collector)" 2>"$work/stderr"
grep -qF "no metrics are written, as their directory does not exist: $textfile" "$work/stderr" ||
  fail "a missing collector directory is not said: $(cat "$work/stderr")"
[ ! -e "$textfile" ] || fail "the missing collector directory was made"
for name in 'C:\prog' 'C:\lib\libx.so.1.2' 'C:\modules\x.ko' 'C:\.cache\.x'; do
  grep -qF "$name" "$report" 2>/dev/null || fail "the first report does not enter $name"
done
[ -f "$work/state/fileward.idx" ] || fail "no index in the state directory"
[ -z "$(ls -A "$work/cwd")" ] || fail "files written to the working directory: $(ls -A "$work/cwd")"

printf 'changed\n' > "$work/drive/lib/libx.so.1.2"
mkdir "$textfile"
scan 4 "scan after a change"
grep -q '^fileward_findings{index="[^"]*",kind="changed"} 1$' "$textfile/fileward.prom" ||
  fail "the metrics do not count the change: $(cat "$textfile/fileward.prom" 2>&1)"
grep -qF "The CRC has changed for libx.so.1.2" "$report" || fail "the change is not reported"
scan 4 "next scan (Replace=0)"
grep -qF "The CRC has changed for libx.so.1.2" "$report" || fail "the change is not reported again"

if [ -f /etc/debian_version ]; then
  missing=$(sed -n 's/^[C-Z]=//p' "$etc_dir/drives.ini" |
    while IFS= read -r dir; do [ -d "$dir" ] || printf ' %s' "$dir"; done)
  [ -z "$missing" ] || fail "the shipped drive map names directories missing here:$missing"
fi

[ $failed -eq 0 ] && echo "ok: the system profile scans as it should"
exit $failed
