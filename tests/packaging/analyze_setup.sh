# SPDX-License-Identifier: MIT
# The set-up the systemd-analyze tests share, sourced by them: skips (status 77) without
# systemd-analyze, and sets work to a folder removed at exit and user_env to the environment a
# user manager's analysis needs (a runtime directory of its own, in work).
if ! command -v systemd-analyze >/dev/null 2>&1; then
  echo "SKIP: systemd-analyze is not installed"
  exit 77
fi

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
mkdir -m 0700 "$work/runtime"
user_env="XDG_RUNTIME_DIR=$work/runtime"
