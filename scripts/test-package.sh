#!/usr/bin/env bash
# Builds the package on this machine and in the cached Debian 13 system, and installs and
# uses each as a user would in a fresh system of its release (scripts/test-package-user.sh).
# Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
here=$(. /etc/os-release && echo "$VERSION_CODENAME")

deb=$(bash "$root/scripts/package.sh")
bash "$root/scripts/in-debian.sh" --fresh "$here" bash scripts/test-package-user.sh <"$deb"

if [ "$here" != trixie ]; then
    trixie_deb=$(mktemp --suffix=.deb)
    trap 'rm -f "$trixie_deb"' EXIT
    bash "$root/scripts/in-debian.sh" trixie bash -c 'cat "$(bash scripts/package.sh)"' >"$trixie_deb"
    bash "$root/scripts/in-debian.sh" --fresh trixie bash scripts/test-package-user.sh <"$trixie_deb"
fi
