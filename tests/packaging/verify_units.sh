#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks the generated systemd units with systemd-analyze verify: the system pair as system units,
# the user pair as user units. The units name the installed program, which need not exist here,
# so they are checked as copies that name the built program instead; systemd-analyze then also
# checks that ExecStart names an executable. Any warning about the units fails the test, as does
# a unit that does not name the installed program.
#
# Usage: verify_units.sh UNIT_DIR INSTALLED_PROGRAM BUILT_PROGRAM
#   UNIT_DIR holds user/ and system/, each with fileward-scan.service and fileward-scan.timer.
# Exit status: 0 passed, 1 failed, 77 skipped (no systemd-analyze, or one that cannot verify
# even a trivial unit here).
set -u
unit_dir=$1
installed_program=$2
built_program=$3
skip=77

# shellcheck source=tests/packaging/analyze_setup.sh
. "$(dirname "$0")/analyze_setup.sh"

# analyze SCOPE UNIT...: systemd-analyze verify in SCOPE (--system or --user); prints its output
# and fails when it fails or says anything about a Fileward unit.
analyze() {
  scope=$1
  shift
  output=$(env "$user_env" systemd-analyze "$scope" verify --man=no "$@" 2>&1)
  status=$?
  [ -n "$output" ] && printf '%s\n' "$output"
  [ $status -eq 0 ] && ! printf '%s\n' "$output" | grep -q 'fileward-scan'
}

# Can this systemd-analyze verify anything here (it cannot in some containers)?
mkdir "$work/probe"
printf '[Service]\nType=oneshot\nExecStart=/bin/true\n' > "$work/probe/fileward-probe.service"
for scope in --system --user; do
  if ! env "$user_env" systemd-analyze "$scope" verify --man=no \
      "$work/probe/fileward-probe.service" >/dev/null 2>&1; then
    echo "SKIP: systemd-analyze $scope verify does not work here"
    exit $skip
  fi
done

failed=0
for kind in system user; do
  service="$unit_dir/$kind/fileward-scan.service"
  if ! grep -q "^ExecStart=$installed_program " "$service"; then
    echo "FAIL: $service does not start $installed_program"
    failed=1
  fi
  mkdir "$work/$kind"
  for unit in fileward-scan.service fileward-scan.timer; do
    sed "s|^ExecStart=$installed_program |ExecStart=$built_program |" "$unit_dir/$kind/$unit" \
      > "$work/$kind/$unit"
  done
  if analyze "--$kind" "$work/$kind/fileward-scan.service" "$work/$kind/fileward-scan.timer"; then
    echo "ok: the $kind units verify"
  else
    echo "FAIL: systemd-analyze --$kind verify of the $kind units"
    failed=1
  fi
done
exit $failed
