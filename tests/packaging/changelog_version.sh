#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks that the newest entry of the Debian changelog is for the project's version, which the
# package build insists on: a version raised in CMakeLists.txt without a changelog entry fails
# here, long before anyone builds the package.
#
# Usage: changelog_version.sh CHANGELOG PROJECT_VERSION
# Exit status: 0 passed, 1 failed.
set -u
changelog_version=$(sed -n '1s/^fileward (\([^)]*\)) .*/\1/p' "$1")
if [ "$changelog_version" != "$2" ]; then
  echo "FAIL: the newest entry of $1 is for '$changelog_version', the project is at '$2'"
  exit 1
fi
echo "ok: the changelog is at $2"
