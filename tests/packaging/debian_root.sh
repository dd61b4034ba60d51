# SPDX-License-Identifier: MIT
# The Debian 12 root file systems of the package tests, sourced by them: a minimal one
# (debootstrap --variant=minbase) and, for the upgrade test, the same with systemd. Each is made
# once, with its package lists, and kept as a tarball in the cache folder; every test unpacks a
# fresh copy. Needs root, debootstrap and the network mirror; without them a test is skipped.
#
#   skip REASON                        prints SKIP: REASON and exits with status 77
#   need_root_tools                    skips unless root with debootstrap and chroot
#   unpack_root KIND CACHE DEST        unpacks the root KIND (minbase or systemd) into DEST,
#                                      making its tarball in CACHE first; skips when it cannot
#   in_root DEST COMMAND...            runs COMMAND in the root DEST
#   package_root KIND DEB_DIR VERSION CACHE
#                                      for a test of the program package of VERSION in DEB_DIR
#                                      (skips without it or the root tools): sets arch, deb to it,
#                                      work to a folder removed at exit, root to a fresh copy of
#                                      the root KIND in it, and failed=0
#   fail MESSAGE                       prints FAIL: MESSAGE and sets failed=1
mirror=${FILEWARD_DEBIAN_MIRROR:-http://deb.debian.org/debian}

skip() {
  echo "SKIP: $*"
  exit 77
}

need_root_tools() {
  [ "$(id -u)" -eq 0 ] || skip "the package tests install packages into a root file system: run as root"
  command -v debootstrap >/dev/null 2>&1 || skip "debootstrap is not installed (apt install debootstrap)"
  command -v chroot >/dev/null 2>&1 || skip "chroot is not installed"
}

# The functions' variables begin with an underscore: a sourced script has no variables of its
# own, so these must not take the names of the caller's.
in_root() {
  _root=$1
  shift
  env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 chroot "$_root" "$@"
}

# make_tarball KIND CACHE: the tarball of the root KIND in CACHE. The systemd root is the minimal
# one with systemd installed.
make_tarball() {
  if [ "$1" = systemd ] && [ ! -f "$2/debian12-minbase.tar" ]; then
    make_tarball minbase "$2"
  fi
  _making="$2/making-$1"
  rm -rf "$_making"
  if [ "$1" = minbase ]; then
    if ! debootstrap --variant=minbase bookworm "$_making" "$mirror" >"$2/debootstrap.log" 2>&1; then
      rm -rf "$_making"
      skip "debootstrap of Debian 12 from $mirror failed (no network mirror?): see $2/debootstrap.log"
    fi
    cp /etc/resolv.conf "$_making/etc/resolv.conf" 2>/dev/null
  else
    unpack_root minbase "$2" "$_making"
    if ! in_root "$_making" apt-get install -y --no-install-recommends systemd \
      >"$2/systemd.log" 2>&1; then
      rm -rf "$_making"
      skip "systemd could not be installed from $mirror: see $2/systemd.log"
    fi
  fi
  in_root "$_making" apt-get clean
  tar -C "$_making" -cf "$2/debian12-$1.tar.part" . &&
    mv "$2/debian12-$1.tar.part" "$2/debian12-$1.tar"
  rm -rf "$_making"
}

unpack_root() {
  mkdir -p "$2" "$3" || skip "cannot make $2 and $3"
  _cache=$(cd "$2" && pwd)
  [ -f "$_cache/debian12-$1.tar" ] || make_tarball "$1" "$_cache"
  tar -C "$3" -xf "$_cache/debian12-$1.tar" || skip "cannot unpack $_cache/debian12-$1.tar"
  cp /etc/resolv.conf "$3/etc/resolv.conf" 2>/dev/null
  return 0
}

fail() {
  echo "FAIL: $*"
  failed=1
}

# Sets the caller's arch, deb, work, root and failed, as its usage above says.
package_root() {
  _kind=$1
  arch=$(dpkg --print-architecture)
  deb="$2/fileward_${3}_${arch}.deb"
  [ -f "$deb" ] || skip "no package fileward_${3}_${arch}.deb in $2 (make deb builds it)"
  need_root_tools
  work=$(mktemp -d) || exit 1
  trap 'rm -rf "$work"' EXIT
  root="$work/root"
  unpack_root "$_kind" "$4" "$root"
  failed=0
}
