#!/bin/sh
# SPDX-License-Identifier: MIT
# --accept-packaged and its apt hook on a minimal Debian 12 (debootstrap --variant=minbase) with
# the program package installed, against the root's own dpkg database and merged /usr. After a
# baseline of /usr/bin: coreutils' tac is changed with its md5sums entry changed to match (as an
# upgrade does), its tail is changed without (tampering), an unpackaged file is made, and yes is
# removed with coreutils' list and sums dropping it. --accept-packaged accepts exactly the first
# and the last, keeps the other two and ends with status 4; the next such scan finds the tampered
# file alone. Then the apt hook, linked into apt.conf.d, runs the system scan after a dpkg run
# and never fails it, also when the scan cannot run.
#
# Usage: deb_accept_packaged.sh DEB_DIR VERSION CACHE   (as deb_minbase.sh)
# Exit status: 0 passed, 1 failed, 77 skipped (no packages of this version, not root, no
# debootstrap or no network mirror).
set -u
here=$(dirname "$0")
# shellcheck source=tests/packaging/debian_root.sh
. "$here/debian_root.sh"
package_root minbase "$@"

cp "$deb" "$root/tmp/"
in_root "$root" apt-get install -y "./tmp/$(basename "$deb")" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; skip "apt could not install the package (no network mirror?)"; }

# A scan of /usr/bin with every file, its profile and lock in the root's /tmp.
mkdir -p "$root/tmp/config" "$root/tmp/run" "$root/tmp/index"
chmod 700 "$root/tmp/run"
scan() {
  in_root "$root" env XDG_CONFIG_HOME=/tmp/config XDG_RUNTIME_DIR=/tmp/run \
    fileward --scan --drives C=/usr/bin --extensions '*' -C /tmp/index "$@" \
    >"$work/out" 2>"$work/err"
}
says() {
  grep -qxF "$1" "$work/out" || { cat "$work/out" "$work/err"; fail "no line: $1"; }
}
not_named() {
  ! grep -qF "$1" "$work/out" || { cat "$work/out"; fail "$1 is named again"; }
}

scan
[ $? -eq 0 ] || { cat "$work/err"; fail "the baseline scan: status not 0"; }

info="$root/var/lib/dpkg/info"
coreutils=$(in_root "$root" dpkg-query -W -f '${Version}' coreutils)
# coreutils lists its programs as /bin/NAME or /usr/bin/NAME, either under the merged /usr.
listed() { grep -E "^(/usr)?/bin/$1\$" "$info/coreutils.list"; }
sum_line() { grep -E "  (usr/)?bin/$1\$" "$info/coreutils.md5sums"; }
[ -n "$(listed tac)" ] && [ -n "$(listed tail)" ] && [ -n "$(listed yes)" ] ||
  { fail "coreutils does not list tac, tail and yes"; exit 1; }

# The upgrade: tac changed, its sum with it.
printf 'upgraded\n' >>"$root/usr/bin/tac"
tac_sum=$(md5sum <"$root/usr/bin/tac" | cut -d' ' -f1)
tac_path=$(sum_line tac | sed 's/^[0-9a-f]*  //')
sed -i "s|^[0-9a-f]*  $tac_path\$|$tac_sum  $tac_path|" "$info/coreutils.md5sums"
# The tampering: tail changed, its sum not.
printf 'tampered\n' >>"$root/usr/bin/tail"
# An unpackaged file.
printf 'mine\n' >"$root/usr/bin/unpackaged"
# A file the package dropped.
rm "$root/usr/bin/yes"
yes_listed=$(listed yes)
yes_sum=$(sum_line yes)
grep -vxF "$yes_listed" "$info/coreutils.list" >"$work/list" && cat "$work/list" >"$info/coreutils.list"
grep -vxF "$yes_sum" "$info/coreutils.md5sums" >"$work/sums" && cat "$work/sums" >"$info/coreutils.md5sums"

scan --accept-packaged
status=$?
[ $status -eq 4 ] || { cat "$work/out" "$work/err"; fail "--accept-packaged: status $status, expected 4"; }
says "replaced /usr/bin/tac (coreutils $coreutils, matches the package, accepted)"
says "changed /usr/bin/tail (coreutils $coreutils, DOES NOT MATCH the package)"
says "new /usr/bin/unpackaged (no package)"
says "removed /usr/bin/yes (no package, accepted)"

scan --accept-packaged
status=$?
[ $status -eq 4 ] || { cat "$work/out" "$work/err"; fail "the second scan: status $status, expected 4"; }
says "changed /usr/bin/tail (coreutils $coreutils, DOES NOT MATCH the package)"
not_named /usr/bin/tac
not_named /usr/bin/unpackaged
not_named /usr/bin/yes

# The apt hook: off as installed, on once linked; a dpkg run then makes the system scan's index.
hook=/usr/share/fileward/accept-packaged.conf
[ -f "$root$hook" ] || fail "$hook is not installed"
[ ! -e "$root/var/lib/fileward/fileward.idx" ] || fail "the system scan ran before the hook was linked"
ln -s "$hook" "$root/etc/apt/apt.conf.d/90fileward-accept-packaged"
in_root "$root" apt-get install -y --reinstall "./tmp/$(basename "$deb")" >"$work/hook.log" 2>&1 ||
  { cat "$work/hook.log"; fail "apt failed with the hook linked"; }
[ -f "$root/var/lib/fileward/fileward.idx" ] || fail "the hook did not run the system scan"
# A scan that cannot run (its index is a directory: status 3) does not fail the apt run.
rm -f "$root/var/lib/fileward"/fileward.idx*
mkdir "$root/var/lib/fileward/fileward.idx"
in_root "$root" env XDG_CONFIG_HOME=/etc XDG_RUNTIME_DIR=/run fileward --scan --accept-packaged \
  -C /var/lib/fileward >/dev/null 2>&1
[ $? -eq 3 ] || fail "the system scan with its index a directory: status not 3"
in_root "$root" apt-get install -y --reinstall "./tmp/$(basename "$deb")" >"$work/hook.log" 2>&1 ||
  { cat "$work/hook.log"; fail "apt failed when the hook's scan could not run"; }

[ $failed -eq 0 ] && echo "ok: --accept-packaged took the upgrade and the dropped file, kept the rest"
exit $failed
