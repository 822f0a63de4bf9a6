#!/usr/bin/env bash
# Installs a build into a staging folder (DESTDIR) and checks the tree a Linux desktop expects:
# the program, its assets, the launcher entry, icons, AppStream metadata, licences, the manual
# page; and that the installed program finds its assets beside itself from any folder.
# Usage: check-install-tree.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
stage=$(mktemp -d /tmp/ombrisk-stage-XXXXXX)
trap 'rm -rf "$stage"' EXIT
# The runs below keep their files in a home of their own, never in the user's.
export HOME="$stage/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_STATE_HOME
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
root="$stage/usr"
id=com.zandrel.ombrisk

for file in bin/ombrisk share/ombrisk/assets/settings.json share/ombrisk/assets/xml/lang-en.xml \
  share/ombrisk/assets/fonts/DejaVuSans.ttf share/ombrisk/assets/intro/zandrellogo.json share/ombrisk/assets/icon.png \
  share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/doc/ombrisk/copyright \
  share/doc/ombrisk/LICENSE-DejaVu.txt share/doc/ombrisk/changelog.gz share/man/man6/ombrisk.6.gz; do
  [[ -f "$root/$file" ]] || fail "missing $file"
done
[[ -x "$root/bin/ombrisk" ]] || fail "bin/ombrisk is not executable"

# Every icon is a PNG of the size its folder names.
for size in 16 22 24 32 48 64 128 256 512; do
  icon="$root/share/icons/hicolor/${size}x${size}/apps/ombrisk.png"
  if [[ ! -f "$icon" ]]; then
    fail "missing the ${size}x${size} icon"
    continue
  fi
  read -r -a dims <<<"$(od -An -tu1 -j16 -N8 "$icon")"
  w=$(((dims[2] << 8) | dims[3]))
  h=$(((dims[6] << 8) | dims[7]))
  [[ "$w" == "$size" && "$h" == "$size" ]] || fail "the ${size}x${size} icon is ${w}x${h}"
done

# Everything readable by all, nothing writable by others; folders and the program executable.
bad=$(find "$stage" -mindepth 1 \( -type d ! -perm 755 \) -o \( -type f ! -path "*/bin/*" ! -perm 644 \) \
  -o \( -type f -path "*/bin/*" ! -perm 755 \))
[[ -z "$bad" ]] || fail "unexpected permissions: $bad"

desktop-file-validate "$root/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic "$root/share/metainfo/$id.metainfo.xml" >/dev/null ||
  fail "appstreamcli validate"
grep -qx "Icon=ombrisk" "$root/share/applications/$id.desktop" || fail "the launcher names another icon"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$root/share/metainfo/$id.metainfo.xml" ||
  fail "the metadata names another launcher"

# The version the program prints is the one the metadata announces.
version=$("$root/bin/ombrisk" --version)
[[ "$version" =~ ^ombrisk\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed '$version'"
grep -q "<release version=\"${version#ombrisk }\"" "$root/share/metainfo/$id.metainfo.xml" ||
  fail "the metadata's release is not $version"

# Run from / with nothing pointing at the assets: the program finds them in ../share/ombrisk.
(cd / && env -u OMBRISK_ASSETS_DIR SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$root/bin/ombrisk" \
  --headless --frames 30 --no-intro --storage "$stage/storage" --screenshot "$stage/s.png" >"$stage/run.log" 2>&1) ||
  {
    tail -5 "$stage/run.log" >&2
    fail "the installed program did not run from /"
  }
[[ -s "$stage/s.png" ]] || fail "no screenshot from the installed program"
# An explicit folder still wins, even a wrong one.
if (cd / && env -u OMBRISK_ASSETS_DIR "$root/bin/ombrisk" --headless --frames 1 --assets "$stage/nowhere" \
  --storage "$stage/storage" >/dev/null 2>&1); then
  fail "--assets did not override the installed assets"
fi
if (cd / && OMBRISK_ASSETS_DIR="$stage/nowhere/assets" "$root/bin/ombrisk" --headless --frames 1 \
  --storage "$stage/storage" >/dev/null 2>&1); then
  fail "OMBRISK_ASSETS_DIR did not override the installed assets"
fi

# The variable may name the folder with a closing slash.
(cd / && OMBRISK_ASSETS_DIR="$root/share/ombrisk/assets/" "$root/bin/ombrisk" --headless --frames 1 \
  --storage "$stage/storage" >/dev/null 2>&1) || fail "OMBRISK_ASSETS_DIR with a closing slash was not found"

# A desktop window opens where and as it was left (a size on the command line wins) and is kept
# that way, in the config folder, when the program ends.
config="$stage/config/Zandrel/Ombrisk"
mkdir -p "$config"
printf '{"width": 900, "height": 500, "x": 40, "y": 30, "fullscreen": true}' >"$config/window.json"
(cd / && XDG_CONFIG_HOME="$stage/config" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$root/bin/ombrisk" \
  --frames 20 --no-intro --window 700x400 --storage "$stage/desk" >/dev/null 2>&1) ||
  fail "the installed program did not run in a window"
kept=$(tr -d ' \n' <"$config/window.json")
[[ "$kept" == '{"fullscreen":true,"height":400,"width":700,"x":40,"y":30}' ]] ||
  fail "the window was kept as $kept"

if ((failures > 0)); then
  echo "$failures check(s) of the install tree failed" >&2
  exit 1
fi
echo "install tree: every check passed"
