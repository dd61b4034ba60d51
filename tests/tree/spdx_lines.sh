#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks that every source file of the tree names its licence with an SPDX identifier line
# ("SPDX-License-Identifier: MIT", the Expat licence of LICENSE) as its first line, or its second
# after a #! line. Source files: C++ sources and headers, CMake files, the Makefile, and the shell
# and make scripts of .ci, tools, packaging and tests.
#
# Usage: spdx_lines.sh ROOT [--list]
#   ROOT: the source tree; its files are those git tracks there, or every file below it when it
#   is no git checkout. --list prints the files without the line and always exits 0.
# Exit status: 0 every source file has the line, 1 some have not (they are named).
set -u
root=$1
list=${2:-}
cd "$root" || exit 1

files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files
  else
    find . -type f ! -path './.git/*' ! -path './build*' | sed 's|^\./||'
  fi
}

is_source() {
  case $1 in
    *.cpp | *.h | *.sh | *.cmake | CMakeLists.txt | */CMakeLists.txt | Makefile) return 0 ;;
    .ci/run | tools/install-deps | packaging/build-deb | packaging/debian/rules) return 0 ;;
    packaging/debian/*.postinst | packaging/debian/*.postrm | packaging/debian/*.prerm) return 0 ;;
  esac
  return 1
}

missing=0
for file in $(files); do
  is_source "$file" || continue
  [ -f "$file" ] || continue
  if ! head -n 2 "$file" | grep -q 'SPDX-License-Identifier: MIT$'; then
    if [ "$list" = --list ]; then
      echo "$file"
    else
      echo "FAIL: $file has no SPDX-License-Identifier line"
    fi
    missing=1
  fi
done
[ "$list" = --list ] && exit 0
exit $missing
