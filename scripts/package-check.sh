#!/usr/bin/env bash
# Builds the Debian package of the Release build (cpack -G DEB) and checks
# it as a machine would get it: the AppStream metainfo passes appstreamcli
# (without the network), the package unpacks (dpkg -x) into a temporary root
# with both programs, the desktop entry, the metainfo and the icons, its
# dependencies were found (dpkg-shlibdeps), and the editor in it runs from
# there, with Qt from the system: "brixel --version" prints the version that
# the package and the metainfo's latest release carry. The build must be
# complete (scripts/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(realpath "${BRIXEL_BUILD_DIR:-build}")
template=$(echo data/*.metainfo.xml.in)
id=$(basename "$template" .metainfo.xml.in)
# The metainfo as configured, its release dated from the source.
metainfo=$build_dir/data/$id.metainfo.xml

fail() {
  echo "package-check: $*" >&2
  exit 1
}
[ -f "$template" ] || fail "data/ holds no one metainfo template: $template"
[ -f "$metainfo" ] || fail "the build holds no metainfo: $metainfo"

appstreamcli validate --no-net "$metainfo"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work/out" > "$work/cpack.log" ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$work"/out/*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no .deb"
deb=${debs[0]}
echo "package-check: built $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libqt6widgets6* && $depends == *libpng16-16* ]] ||
  fail "the package's dependencies lack Qt or libpng: '$depends'"

root=$work/root
dpkg -x "$deb" "$root"
for file in usr/bin/brixel usr/bin/brixel-trace "usr/share/applications/$id.desktop" \
    "usr/share/metainfo/$id.metainfo.xml" usr/share/icons/hicolor/64x64/apps/brixel.png; do
  [ -f "$root/$file" ] || fail "the package lacks /$file"
done
appstreamcli validate-tree --no-net "$root"

version=$(dpkg-deb -f "$deb" Version)
released=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d '"' -f 2)
[ "$released" = "$version" ] || fail "the metainfo's latest release is $released, the package's version $version"
# No display: --version needs none.
printed=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/brixel" --version)
[ "$printed" = "Brixel $version" ] || fail "brixel --version printed '$printed', not 'Brixel $version'"
echo "package-check: $printed runs from the unpacked package"
