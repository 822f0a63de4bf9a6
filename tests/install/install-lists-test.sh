#!/usr/bin/env bash
# The two install lists of scripts/install-deps.sh: the first (building and playing, all that
# play.sh installs) holds what the game's build needs and no test tool; the second (--tests, the
# test command's) adds the test tools.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
play=$("$root/scripts/install-deps.sh" --print)
tests=$("$root/scripts/install-deps.sh" --tests --print)

for tool in googletest libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev xvfb xauth \
  clang-format-14 desktop-file-utils appstream; do
  grep -qx "$tool" <<<"$play" && fail "the play list installs the test tool $tool"
  grep -qx "$tool" <<<"$tests" || fail "the test list lacks $tool"
done
missing=$(comm -23 <(echo "$play") <(echo "$tests"))
[[ -z $missing ]] || fail "the test list lacks what the play list has: $missing"

# play.sh installs the first list only.
grep -qE '^\./scripts/install-deps\.sh$' "$root/scripts/play.sh" || fail "play.sh does not install the play list alone"
grep -qE '^\./scripts/install-deps\.sh --tests$' "$root/scripts/test.sh" || fail "test.sh does not install the test list"

# Every library the game's own build looks for comes from a package of the play list (where this
# machine has it installed, dpkg names its package).
owner() { dpkg -S "$1" 2>/dev/null | head -1 | cut -d: -f1; }
for module in sdl2 SDL2_image SDL2_mixer SDL2_ttf libcurl; do
  pc=$(pkg-config --variable=pcfiledir "$module" 2>/dev/null)/$module.pc
  package=$(owner "$(readlink -f "$pc")")
  [[ -z $package ]] || grep -qx "$package" <<<"$play" || fail "$module comes from $package, which the play list lacks"
done
for file in /usr/include/nlohmann/json.hpp /usr/include/pugixml.hpp /usr/include/zlib.h \
  /usr/include/X11/Xlib.h /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf; do
  [[ -e $file ]] || continue
  package=$(owner "$file")
  [[ -z $package ]] || grep -qx "$package" <<<"$play" || fail "$file comes from $package, which the play list lacks"
done

((failures == 0)) || exit 1
echo "install lists: $(wc -l <<<"$play") packages to play, $(wc -l <<<"$tests") to test"
