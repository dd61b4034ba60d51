#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks the Prometheus alert rules README.md gives for the metrics file with promtool check
# rules: the yaml block after "Alert rules for Prometheus" must load as rules, so that a reader
# who copies it gets rules that work.
#
# Usage: alert_rules.sh README
# Exit status: 0 passed, 1 failed, 77 skipped (no promtool: Debian package prometheus).
set -u
readme=$1
skip=77

if ! command -v promtool >/dev/null 2>&1; then
  echo "SKIP: promtool is not installed (Debian package prometheus)"
  exit $skip
fi

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
awk '/^Alert rules for Prometheus/ { found = 1 }
     found && /^```yaml/ { inside = 1; next }
     inside && /^```/ { exit }
     inside' "$readme" > "$work/fileward.rules.yml"
if [ ! -s "$work/fileward.rules.yml" ]; then
  echo "FAIL: README has no yaml block of alert rules"
  exit 1
fi
if ! promtool check rules "$work/fileward.rules.yml"; then
  echo "FAIL: the README's alert rules do not load"
  cat "$work/fileward.rules.yml"
  exit 1
fi
echo "ok: the README's alert rules load"
