#!/usr/bin/env bash
# Checks a built Debian package of the game: the program is hardened as dpkg-buildflags asks
# (fortified functions, stack protector, full relro with bind-now, PIE), the package depends on
# the system's DejaVu fonts instead of carrying copies of them, and the installed program finds
# those fonts and its assets and runs.
# Usage: check-deb.sh PACKAGE.deb
set -euo pipefail
deb=$1
work=$(mktemp -d /tmp/ombrisk-deb-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "check-deb: FAILED: $*" >&2
  failures=$((failures + 1))
}
dpkg-deb -x "$deb" "$work/root"
program=$work/root/usr/games/ombrisk
[[ -x $program ]] || { echo "check-deb: no usr/games/ombrisk in $deb" >&2; exit 1; }

dynamic=$(readelf -d "$program")
headers=$(readelf -lW "$program")
symbols=$(readelf --dyn-syms -W "$program")
grep -qE '\(FLAGS\).*BIND_NOW|\(BIND_NOW\)' <<<"$dynamic" || grep -qE '\(FLAGS_1\).*NOW' <<<"$dynamic" ||
  fail "not linked with -z now (bind-now)"
grep -q 'GNU_RELRO' <<<"$headers" || fail "no read-only relocations (relro)"
grep -qE '\(FLAGS_1\).*PIE' <<<"$dynamic" || fail "not a position-independent executable"
grep -qE ' __[a-z_]+_chk(@|$)' <<<"$symbols" || fail "no fortified functions (_FORTIFY_SOURCE)"
grep -q '__stack_chk_fail' <<<"$symbols" || fail "no stack protector"

depends=$(dpkg-deb -f "$deb" Depends)
grep -qE '(^|, )fonts-dejavu-core($|,| )' <<<"$depends" || fail "does not depend on fonts-dejavu-core: $depends"
bundled=$(dpkg-deb -c "$deb" | grep -iE '\.(ttf|otf)$' || true)
[[ -z $bundled ]] || fail "carries fonts of its own: $bundled"

# The unpacked program runs from its tree, with the system's fonts.
if [[ -f /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf ]]; then
  out=$(cd / && env -u OMBRISK_ASSETS_DIR HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$program" --headless --no-intro --frames 60 --verbose --storage "$work/storage" \
    --screenshot "$work/shot.png" 2>&1) || fail "the packaged program did not run: $(tail -3 <<<"$out")"
  grep -q 'cannot open font' <<<"$out" && fail "the packaged program found no font: $(grep 'cannot open font' <<<"$out")"
  [[ -s $work/shot.png ]] || fail "the packaged program drew nothing"
fi

((failures == 0)) || exit 1
echo "check-deb: hardened (fortify, stack protector, relro, bind-now, PIE), fonts from fonts-dejavu-core, runs"
