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

in_root() {
  root=$1
  shift
  env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 chroot "$root" "$@"
}

unpack_root() {
  kind=$1
  cache=$2
  dest=$3
  tarball="$cache/debian12-$kind.tar"
  if [ ! -f "$tarball" ]; then
    mkdir -p "$cache"
    making="$cache/making-$kind"
    rm -rf "$making"
    if ! debootstrap --variant=minbase bookworm "$making" "$mirror" >"$cache/debootstrap-$kind.log" 2>&1; then
      rm -rf "$making"
      skip "debootstrap of Debian 12 from $mirror failed (no network mirror?): see $cache/debootstrap-$kind.log"
    fi
    cp /etc/resolv.conf "$making/etc/resolv.conf" 2>/dev/null
    if [ "$kind" = systemd ] &&
      ! in_root "$making" apt-get install -y --no-install-recommends systemd \
        >"$cache/systemd-$kind.log" 2>&1; then
      rm -rf "$making"
      skip "systemd could not be installed from $mirror: see $cache/systemd-$kind.log"
    fi
    in_root "$making" apt-get clean
    tar -C "$making" -cf "$tarball.part" . && mv "$tarball.part" "$tarball"
    rm -rf "$making"
  fi
  mkdir -p "$dest"
  tar -C "$dest" -xf "$tarball" || skip "cannot unpack $tarball"
  cp /etc/resolv.conf "$dest/etc/resolv.conf" 2>/dev/null
  return 0
}
