#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs the program package on a minimal Debian 12 (debootstrap --variant=minbase) as an
# administrator would (apt install ./fileward_VERSION_ARCH.deb, with its recommendations) and
# checks what that costs and what it gives: at most 15 packages and 30 MB added, the state
# directory made with mode 0700 for root, and a program that runs there. Run on a desktop
# without the window package, the program says once on standard error how to get the window.
#
# Usage: deb_minbase.sh DEB_DIR VERSION CACHE
#   DEB_DIR: where `make deb` put the packages; CACHE: where the root file systems are kept
#   (debian_root.sh).
# Exit status: 0 passed, 1 failed, 77 skipped (no packages of this version, not root, no
# debootstrap or no network mirror).
set -u
here=$(dirname "$0")
# shellcheck source=tests/packaging/debian_root.sh
. "$here/debian_root.sh"
version=$2
max_packages=15
max_kilobytes=30000
package_root minbase "$@"

cp "$deb" "$root/tmp/"
in_root "$root" apt-get install -y "./tmp/$(basename "$deb")" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; skip "apt could not install the package (no network mirror?)"; }
grep -e "newly installed" -e "additional disk space" "$work/apt.log"
added=$(sed -n 's/.* \([0-9][0-9]*\) newly installed.*/\1/p' "$work/apt.log")
[ -n "$added" ] || fail "apt did not say how many packages it added"
[ "${added:-999}" -le $max_packages ] || fail "$added packages added, at most $max_packages allowed"
# "After this operation, 4,096 kB of additional disk space will be used." (kB or MB, a comma
# or a dot between thousands or for decimals, as apt writes it in C.UTF-8)
kilobytes=$(sed -n 's/^After this operation, \([0-9.,]*\) \([kM]\)B of additional.*/\1 \2/p' "$work/apt.log" |
  awk '{ n = $1; gsub(",", "", n); print ($2 == "M") ? int(n * 1000) : int(n) }')
[ -n "$kilobytes" ] || fail "apt did not say how much space it used"
[ "${kilobytes:-999999}" -le $max_kilobytes ] || fail "$kilobytes kB added, at most $max_kilobytes allowed"

mode=$(stat -c '%a %U %G' "$root/var/lib/fileward" 2>/dev/null)
[ "$mode" = "700 root root" ] || fail "/var/lib/fileward after installation: '${mode:-missing}', expected 700 root root"
in_root "$root" fileward --version | grep -qx "fileward $version" || fail "fileward --version in the root"

# A run for a person on a display, without the window package: one line says how to get the
# window, and the run goes on without it (nothing to do, status 2, since no option starts a scan).
mkdir -p "$root/tmp/home"
in_root "$root" env HOME=/tmp/home DISPLAY=:0 fileward </dev/null >"$work/out" 2>"$work/err"
status=$?
[ $status -eq 2 ] || fail "a run on a display without the window: status $status, expected 2"
notes=$(grep -c 'fileward-gui' "$work/err")
[ "$notes" -eq 1 ] || { cat "$work/err"; fail "the hint to install fileward-gui appears $notes times, expected once"; }

[ $failed -eq 0 ] && echo "ok: on a minimal Debian 12 the package adds $added packages, $kilobytes kB"
exit $failed
