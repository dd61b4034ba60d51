#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs the built program as the user unit runs it, in a mount namespace that stands for the
# unit's sandbox: every mount read-only except the paths the unit lets the scan write (its
# ReadWritePaths= and its configuration and runtime directories), with the unit's own ExecStartPre=
# first. Two scans of a small drive must run to their end (status 0) and leave the index in the
# data directory: a sandbox without room for the data, configuration or runtime directory fails.
#
# Usage: user_unit_scan.sh SERVICE BUILT_PROGRAM
#   SERVICE: the generated user fileward-scan.service.
# Exit status: 0 passed, 1 failed, 77 skipped (not root, or no mount namespace here).
set -u
umask 022  # its directories: the program run as root refuses ones that others can write
service=$1
built_program=$2
skip=77

if [ "$(id -u)" -ne 0 ] || ! unshare --mount true 2>/dev/null; then
  echo "SKIP: the sandbox is stood for by a mount namespace, which needs root here"
  exit $skip
fi

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
home="$work/home"
mkdir -p "$home/.config/fileward" "$work/drive"
mkdir -m 0700 "$work/run"
printf '[Drives]\nC=%s\n' "$work/drive" > "$home/.config/fileward/drives.ini"
printf 'program\n' > "$work/drive/prog.exe"

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# A setting of the unit with its specifiers resolved for this test's home and runtime directory.
setting() {
  sed -n "s|^$1=||p" "$service" | sed -e "s|%h|$home|g" -e "s|%t|$work/run|g"
}

[ "$(setting RuntimeDirectory)" = fileward ] || fail "the unit makes no runtime directory fileward"
[ "$(setting ConfigurationDirectory)" = fileward ] ||
  fail "the unit makes no configuration directory fileward"
writable="$(setting ReadWritePaths | tr ' ' '\n' | sed 's/^-//') $home/.config/fileward"
writable="$writable $work/run/fileward"
prepare=$(setting ExecStartPre | sed 's/^[-+!@:]*//')
args=$(sed -n 's|^ExecStart=[^ ]* ||p' "$service")

# scan WHAT: one run as the unit runs it, in the read-only namespace; fails unless its status is 0.
scan() {
  # The runtime directory as systemd makes it before the start.
  mkdir -p -m 0700 "$work/run/fileward"
  # shellcheck disable=SC2086  # the unit's command lines, split as systemd splits them
  (cd / && $prepare) || fail "$1: the unit's ExecStartPre failed"
  # shellcheck disable=SC2016  # expanded by the inner shell
  unshare --mount --propagation private sh -c '
    writable=$1; shift
    for path in $writable; do mount --bind "$path" "$path" || exit 125; done
    awk "{ print \$2 }" /proc/self/mounts | sort -u | while read -r mount_point; do
      case " $writable " in *" $mount_point "*) continue ;; esac
      mount -o remount,bind,ro "$mount_point" 2>/dev/null
    done
    exec "$@"' sandbox "$writable" \
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_DATA_HOME \
      -u XDG_CONFIG_HOME HOME="$home" XDG_RUNTIME_DIR="$work/run" "$built_program" $args
  status=$?
  [ $status -eq 0 ] || fail "$1: exit status $status, expected 0"
}

scan "first scan"
[ -f "$home/.local/share/fileward/fileward.idx" ] || fail "no index in the data directory"
scan "second scan"

[ $failed -eq 0 ] && echo "ok: the user unit's sandbox lets the scan run"
exit $failed
