#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks the two binary packages `make deb` builds: fileward holds the program, its help library,
# manual page, units, tmpfiles.d entry and /etc/fileward, and neither it nor its program needs a
# Qt, X11 or Wayland library; fileward-gui holds the window program and the desktop files and
# depends on fileward of its own version; no file is in both.
#
# Usage: deb_split.sh DEB_DIR VERSION
#   DEB_DIR: where `make deb` put fileward_VERSION_ARCH.deb and fileward-gui_VERSION_ARCH.deb.
# Exit status: 0 passed, 1 failed, 77 skipped (no packages of this version built).
set -u
deb_dir=$1
version=$2
arch=$(dpkg --print-architecture)
program_deb="$deb_dir/fileward_${version}_${arch}.deb"
window_deb="$deb_dir/fileward-gui_${version}_${arch}.deb"
if [ ! -f "$program_deb" ] || [ ! -f "$window_deb" ]; then
  echo "SKIP: no packages of version $version in $deb_dir (make deb builds them)"
  exit 77
fi

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

dpkg-deb -x "$program_deb" "$work/program"
dpkg-deb -x "$window_deb" "$work/window"
(cd "$work/program" && find . ! -type d | sed 's|^\.||' | sort) > "$work/program.files"
(cd "$work/window" && find . ! -type d | sed 's|^\.||' | sort) > "$work/window.files"

# has LIST PATTERN WHAT: LIST (program or window) has a file matching the grep pattern.
has() {
  grep -qx "$2" "$work/$1.files" || fail "$1 package: no $3 ($2)"
}
has program /usr/bin/fileward "program"
has program /usr/share/fileward/FILEWARD.HLP "help library"
has program '/usr/share/man/man1/fileward\.1\.gz' "manual page"
has program '.*/systemd/system/fileward-scan\.service' "system service"
has program '.*/systemd/system/fileward-scan\.timer' "system timer"
has program '.*/systemd/user/fileward-scan\.service' "user service"
has program '.*/systemd/user/fileward-scan\.timer' "user timer"
has program /usr/lib/tmpfiles.d/fileward.conf "tmpfiles.d entry"
has program /etc/fileward/profile.ini "system profile"
has program /etc/fileward/drives.ini "system drive map"
has window /usr/libexec/fileward-window "window program"
has window /usr/share/applications/org.fileward.Fileward.desktop "desktop entry"
has window /usr/share/metainfo/org.fileward.Fileward.metainfo.xml "metainfo"
has window /usr/share/icons/hicolor/scalable/apps/org.fileward.Fileward.svg "scalable icon"
has window /usr/share/icons/hicolor/48x48/apps/org.fileward.Fileward.png "48x48 icon"
grep '/libexec/\|/applications/\|/metainfo/\|/icons/' "$work/program.files" &&
  fail "the program package holds the window's files"
grep '^/usr/bin/\|/systemd/\|^/etc/\|FILEWARD\.HLP' "$work/window.files" &&
  fail "the window package holds the program's files"
shared=$(sort "$work/program.files" "$work/window.files" | grep -v '^/usr/share/doc/' | uniq -d)
[ -z "$shared" ] || fail "files in both packages: $shared"

# The program package and the program: no desktop library, by dependency or by ELF NEEDED.
desktop='qt\|libx11\|libxcb\|libxkb\|wayland\|libgl\|libegl\|mesa\|fontconfig\|freetype'
depends=$(dpkg-deb -f "$program_deb" Depends)
printf '%s\n' "$depends" | tr ',' '\n' | grep -i "$desktop" &&
  fail "fileward depends on a desktop library: $depends"
needed=$(readelf -d "$work/program/usr/bin/fileward" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || fail "readelf found no NEEDED entry in the program"
printf '%s\n' "$needed" | grep -i "$desktop" && fail "the program needs a desktop library"

# The window package: the same version of the program, and the Qt libraries it needs.
window_depends=$(dpkg-deb -f "$window_deb" Depends)
printf '%s\n' "$window_depends" | tr ',' '\n' | grep -qx " *fileward (= $version)" ||
  fail "fileward-gui does not depend on fileward (= $version): $window_depends"
readelf -d "$work/window/usr/libexec/fileward-window" | grep -q 'NEEDED.*libQt6Widgets' ||
  fail "the window program does not use Qt Widgets"

[ $failed -eq 0 ] && echo "ok: the program and the window are packaged apart"
exit $failed
