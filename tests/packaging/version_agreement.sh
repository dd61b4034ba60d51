#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks that everything that names the program's version names the project's: fileward
# --version, the manual page's header and the metainfo's newest release (both made from the
# project's version at configure time), and the About dialog's "Fileward vMAJOR.MINOR".
#
# Usage: version_agreement.sh VERSION PROGRAM ABOUT_TEMPLATE MANUAL_PAGE METAINFO
# Exit status: 0 passed, 1 failed.
set -u
version=$1
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

given=$("$2" --version)
[ "$given" = "fileward $version" ] || fail "fileward --version says '$given'"
about=$(sed -n 's/.*"Fileward v\([0-9.]*\)".*/\1/p' "$3")
[ "$about" = "${version%.*}" ] || fail "the About dialog says 'Fileward v$about'"
manual=$(sed -n '1s/^\.TH FILEWARD 1 "[^"]*" "Fileward \([^"]*\)".*/\1/p' "$4")
[ "$manual" = "$version" ] || fail "the manual page's header says '$manual'"
release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$5" | head -n 1)
[ "$release" = "$version" ] || fail "the metainfo's newest release is '$release'"

[ $failed -eq 0 ] && echo "ok: every version named is $version"
exit $failed
