#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs the build tree into a staging folder (DESTDIR) and checks that every file the Debian
# packages and a desktop need is where it must be: the program, the window program, their help
# library, the manual page, the desktop entry, the icons, the metainfo, the four units, the
# tmpfiles.d entry and the system scan's configuration.
#
# Usage: install_layout.sh CMAKE BUILD_DIR PATH...
#   PATH: an absolute installed path expected under the staging folder.
# Exit status: 0 passed, 1 failed.
set -u
cmake=$1
build_dir=$2
shift 2

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
mkdir "$work/stage"
if ! DESTDIR="$work/stage" "$cmake" --install "$build_dir" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi

failed=0
for path in "$@"; do
  if [ ! -f "$work/stage$path" ]; then
    echo "FAIL: $path is not installed"
    failed=1
  fi
done
[ $failed -eq 0 ] && echo "ok: $# files installed where they belong"
exit $failed
