#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks how far the generated units are sandboxed, with systemd-analyze security in its offline
# mode: the overall exposure of the system unit must stay at or below SYSTEM_LIMIT, that of the
# user unit (analysed as a user unit) at or below USER_LIMIT. Limits are given as systemd-analyze
# prints them, such as 1.4.
#
# Usage: unit_security.sh UNIT_DIR SYSTEM_LIMIT USER_LIMIT
#   UNIT_DIR holds user/ and system/, each with fileward-scan.service.
# Exit status: 0 passed, 1 failed, 77 skipped (no systemd-analyze, or one without --offline).
set -u
unit_dir=$1
system_limit=$2
user_limit=$3
skip=77

# shellcheck source=tests/packaging/analyze_setup.sh
. "$(dirname "$0")/analyze_setup.sh"

printf '[Service]\nExecStart=/bin/true\n' > "$work/fileward-probe.service"
if ! env "$user_env" systemd-analyze security --offline=yes "$work/fileward-probe.service" \
    >/dev/null 2>&1; then
  echo "SKIP: this systemd-analyze has no offline security analysis"
  exit $skip
fi

# exposure SCOPE UNIT: the overall exposure systemd-analyze gives the unit, such as 1.4.
exposure() {
  env "$user_env" systemd-analyze security "$1" --offline=yes --no-pager "$2" 2>&1 |
    sed -n 's/^.*Overall exposure level for [^:]*: \([0-9][0-9]*\.[0-9]\).*$/\1/p'
}

failed=0
for kind in system user; do
  limit=$system_limit
  [ $kind = user ] && limit=$user_limit
  level=$(exposure "--$kind" "$unit_dir/$kind/fileward-scan.service")
  if [ -z "$level" ]; then
    echo "FAIL: systemd-analyze security gave no exposure for the $kind unit"
    env "$user_env" systemd-analyze security "--$kind" --offline=yes --no-pager \
      "$unit_dir/$kind/fileward-scan.service"
    failed=1
  elif awk -v level="$level" -v limit="$limit" 'BEGIN { exit !(level <= limit) }'; then
    echo "ok: the $kind unit's exposure is $level (at most $limit)"
  else
    echo "FAIL: the $kind unit's exposure is $level, more than $limit"
    env "$user_env" systemd-analyze security "--$kind" --offline=yes --no-pager \
      "$unit_dir/$kind/fileward-scan.service" | grep -v '^✓'
    failed=1
  fi
done
exit $failed
