#!/bin/sh
# SPDX-License-Identifier: MIT
# Upgrades the program package in a Debian 12 root file system with systemd installed but not
# running, where a recording systemctl (recording_systemctl.sh) stands in for the real one and
# /run/systemd/system says that systemd runs, so the package's maintainer scripts act as on a
# real machine. Checks that:
#   - installing enables and starts nothing, and makes /var/lib/fileward (0700, root);
#   - with the timer enabled and running and a scan in progress, `apt install --reinstall` and an
#     upgrade to a newer version stop nothing, leave the timer enabled and restart it, and never
#     stop or restart the scan;
#   - with the timer disabled and stopped, an upgrade leaves it so.
#
# Usage: deb_upgrade.sh DEB_DIR VERSION CACHE
#   DEB_DIR: where `make deb` put the packages; CACHE: where the root file systems are kept
#   (debian_root.sh).
# Exit status: 0 passed, 1 failed, 77 skipped (no packages of this version, not root, no
# debootstrap or no network mirror).
set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/packaging/debian_root.sh
. "$here/debian_root.sh"
version=$2
package_root systemd "$@"

in_root "$root" dpkg-divert --local --rename --add /usr/bin/systemctl >/dev/null ||
  { echo "FAIL: cannot divert systemctl"; exit 1; }
install -m 0755 "$here/recording_systemctl.sh" "$root/usr/bin/systemctl"
mkdir -p "$root/run/systemd/system"
calls="$root/var/log/systemctl-calls"
timer=fileward-scan.timer
service=fileward-scan.service
enabled_link="$root/etc/systemd/system/timers.target.wants/$timer"

# The same package at a newer version, as the next release would be.
newer_version="$version+next1"
dpkg-deb -R "$deb" "$work/newer"
sed -i "s/^Version: .*/Version: $newer_version/" "$work/newer/DEBIAN/control"
dpkg-deb -b "$work/newer" "$root/tmp/fileward_${newer_version}_${arch}.deb" >/dev/null
cp "$deb" "$root/tmp/"

# apt_install WHAT ARGUMENT...: apt-get install in the root, with a fresh record of systemctl's calls.
apt_install() {
  what=$1
  shift
  : > "$calls"
  if ! in_root "$root" apt-get install -y "$@" >"$work/apt.log" 2>&1; then
    cat "$work/apt.log"
    fail "$what: apt-get install $*"
  fi
}
is_active() { [ -e "$root/run/systemctl-active/$1" ]; }

apt_install "installation" "./tmp/$(basename "$deb")"
if grep -E '(^| )(start|restart|enable)( |$)' "$calls"; then
  fail "installation started or enabled a unit"
fi
[ -L "$enabled_link" ] && fail "installation enabled the timer"
mode=$(stat -c '%a %U' "$root/var/lib/fileward" 2>/dev/null)
[ "$mode" = "700 root" ] || fail "/var/lib/fileward after installation: '${mode:-missing}', expected 700 root"

# The administrator enables and starts the timer; a scan is running.
in_root "$root" systemctl enable --now "$timer"
touch "$root/run/systemctl-active/$timer" "$root/run/systemctl-active/$service"

# check_kept WHAT: the timer enabled, running and restarted; nothing stopped; the scan untouched.
check_kept() {
  [ -L "$enabled_link" ] || fail "$1: the timer is no longer enabled"
  is_active "$timer" || fail "$1: the timer is no longer running"
  grep -q "try-restart $timer\$" "$calls" || fail "$1: the timer was not restarted"
  if grep -E '(^| )stop( |$)' "$calls"; then fail "$1: a unit was stopped"; fi
  if grep -F "$service" "$calls"; then fail "$1: systemctl was asked about the scan's service"; fi
  is_active "$service" || fail "$1: the scan in progress was stopped"
}
apt_install "reinstallation" --reinstall "./tmp/$(basename "$deb")"
check_kept "apt install --reinstall"
apt_install "upgrade" "./tmp/fileward_${newer_version}_${arch}.deb"
check_kept "upgrade to $newer_version"
# shellcheck disable=SC2016  # dpkg-query's own format
in_root "$root" dpkg-query -W -f '${Version}' fileward | grep -qxF "$newer_version" ||
  fail "the upgrade did not install $newer_version"

# Disabled and stopped, the timer stays so across an upgrade (back to the first package).
in_root "$root" systemctl disable --now "$timer"
rm -f "$root/run/systemctl-active/$timer"
apt_install "downgrade" --allow-downgrades "./tmp/$(basename "$deb")"
[ -L "$enabled_link" ] && fail "the downgrade enabled the disabled timer"
is_active "$timer" && fail "the downgrade started the stopped timer"

[ $failed -eq 0 ] && echo "ok: upgrades keep the timer as the administrator left it"
exit $failed
