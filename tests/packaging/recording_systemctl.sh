#!/bin/sh
# SPDX-License-Identifier: MIT
# A systemctl for a root file system where no systemd runs: it appends each call to
# /var/log/systemctl-calls and keeps what the upgrade test asks about, as systemctl would:
# enabled units as the symlinks `enable` makes in /etc/systemd/system/*.wants, running units as
# files in /run/systemctl-active. Options are recorded but otherwise ignored.
printf '%s\n' "$*" >> /var/log/systemctl-calls
active=/run/systemctl-active
mkdir -p "$active"
words=""
for word in "$@"; do
  case $word in
    -*) ;;
    *) words="$words $word" ;;
  esac
done
# shellcheck disable=SC2086  # the words were split from the arguments above
set -- $words
action=${1:-}
[ $# -gt 0 ] && shift
status=0
for unit in "$@"; do
  wants=/etc/systemd/system/timers.target.wants
  case $action in
    is-enabled)
      if [ -L "$wants/$unit" ]; then echo enabled; else echo disabled; status=1; fi ;;
    is-active)
      [ -e "$active/$unit" ] || status=3 ;;
    start | restart) touch "$active/$unit" ;;
    try-restart) ;;  # restarts a running unit, leaves a stopped one stopped
    stop) rm -f "$active/$unit" ;;
    enable) mkdir -p "$wants" && ln -sf "/lib/systemd/system/$unit" "$wants/$unit" ;;
    disable) rm -f "$wants/$unit" ;;
  esac
done
exit $status
