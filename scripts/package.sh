#!/usr/bin/env bash
# Builds build-deb/tarnello_<version>_<arch>.deb for the Debian release it runs on (12 or
# 13), from a Release build made as installed for everyone: every user's lists go to their
# own config folder. Installs what is missing, then checks the package with lintian,
# desktop-file-validate and appstreamcli; exits non-zero when any of them objects.
# Prints the package's path, and nothing else, on standard output.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/deps.sh"
install_missing "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" >&2

out="$root/build-deb"
build="$out/build"
stage="$out/root"
version=$(sed -n 's/^project(Tarnello VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
arch=$(dpkg --print-architecture)
deb="$out/tarnello_${version}_${arch}.deb"

# Debian's own compiler and linker flags, with every hardening feature.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DTARNELLO_BUILD_TESTS=OFF -DTARNELLO_INSTALLED_FOR_EVERYONE=ON \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build" -j"$(nproc)" --target tarnello tarnello_qt >&2

rm -rf "$stage"
DESTDIR="$stage" cmake --install "$build" --strip >/dev/null
# The Qt part is a library the program loads, not a program.
chmod 644 "$stage/usr/bin/libtarnello-qt.so"
doc="$stage/usr/share/doc/tarnello"
install -Dm644 "$root/resources/package/copyright" "$doc/copyright"
gzip -9n <"$root/resources/package/changelog" >"$doc/changelog.gz"
gzip -9n "$stage/usr/share/man/man1/tarnello.1"
ln -s tarnello.1.gz "$stage/usr/share/man/man1/tarnello-resident.1.gz"
install -Dm644 "$root/resources/package/lintian-overrides" "$stage/usr/share/lintian/overrides/tarnello"
find "$stage" -type d -exec chmod 755 {} +

# The dependencies are the libraries the binaries link, as the system's packages name them.
shlibs=$(mktemp -d)
trap 'rm -rf "$shlibs"' EXIT
mkdir -p "$shlibs/debian"
printf 'Source: tarnello\n\nPackage: tarnello\nArchitecture: any\n' >"$shlibs/debian/control"
depends=$(cd "$shlibs" && dpkg-shlibdeps -O "$stage/usr/bin/tarnello" \
    "$stage/usr/bin/libtarnello-qt.so" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "package.sh: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

mkdir -p "$stage/DEBIAN"
size=$(du -sk --exclude=DEBIAN "$stage" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@SIZE@/$size/" \
    -e "s/@DEPENDS@/$depends/" "$root/resources/package/control.in" >"$stage/DEBIAN/control"
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
chmod 644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null

desktop-file-validate "$stage"/usr/share/applications/*.desktop \
    "$stage"/usr/share/tarnello/autostart/*.desktop >&2
appstreamcli validate --no-net "$stage"/usr/share/metainfo/*.metainfo.xml >&2
lintian --fail-on error,warning --display-info "$deb" >&2
echo "$deb"
