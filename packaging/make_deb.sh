#!/usr/bin/env bash
# Builds the Debian package from a Linux build's install tree:
#   make_deb.sh LINUX_BUILD_DIR OUTPUT_DIR
# prints the package's path. The files are those `cmake --install` puts under
# /usr; the dependencies are computed from the binaries by dpkg-shlibdeps.
set -euo pipefail
build=$(cd "$1" && pwd)
mkdir -p "$2"
output=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
release_date=$(sed -n 's/^set(VEXMORA_RELEASE_DATE \(.*\))$/\1/p' "$top/CMakeLists.txt")
architecture=$(dpkg --print-architecture)
[ -n "$version" ] && [ -n "$release_date" ] || { echo "make_deb.sh: no version in $build" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null

# What Debian's policy asks of the files: stripped binaries, compressed
# manual pages, plain permissions (plug-ins are loaded, not run).
while IFS= read -r -d '' file; do
    if [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ]; then
        strip --strip-unneeded --remove-section=.comment --remove-section=.note "$file"
        elf_files+=("$file")
    fi
done < <(find "$root" -type f -print0)
find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -exec chmod 0644 {} +
chmod 0755 "$root/usr/bin/"*
gzip -9n "$root/usr/share/man/man1/"*.1

doc=$root/usr/share/doc/vexmora
mkdir -p "$doc"
install -m 0644 "$top/CHANGELOG.md" "$doc/CHANGELOG.md"
{
    sed '/^@FONT_LICENCE@$/,$d' "$here/debian/copyright"
    # The font's own terms, without the GPL text that Debian ships once.
    sed -n '/^Upstream Author:/,/^-----/p' "$top/platform/gui/LICENSE.LiberationSans" | sed '$d' |
        sed 's/[[:space:]]*$//; s/^$/./; s/^/ /'
    echo ' On Debian systems, the complete text of the GNU General Public License'
    echo ' version 2 can be found in "/usr/share/common-licenses/GPL-2".'
} >"$doc/copyright"
sed -e "s/@VERSION@/$version/" -e "s/@DATE@/$(LC_ALL=C date -u -d "$release_date 12:00" -R)/" \
    "$here/debian/changelog.in" | gzip -9n >"$doc/changelog.gz"
chmod 0644 "$doc/"*

# dpkg-shlibdeps reads a source package's control file; a stub names ours.
mkdir -p "$work/src/debian"
printf 'Source: vexmora\n\nPackage: vexmora\nArchitecture: any\n' >"$work/src/debian/control"
depends=$(cd "$work/src" && dpkg-shlibdeps -O -e"${elf_files[@]}" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "make_deb.sh: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

mkdir -p "$root/DEBIAN"
sed -e "s/@VERSION@/$version/" -e "s/@ARCHITECTURE@/$architecture/" -e "s/@DEPENDS@/$depends/" \
    -e "s/@INSTALLED_SIZE@/$(du -sk --exclude=DEBIAN "$root" | cut -f1)/" \
    "$here/debian/control.in" >"$root/DEBIAN/control"
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/"*

package=$output/vexmora_${version}_${architecture}.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$package" >/dev/null
echo "$package"
