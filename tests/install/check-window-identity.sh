#!/usr/bin/env bash
# Opens the game's window on a virtual X server and checks what docks and task switchers read of
# it: the window class is the desktop id of the launcher entry (which names it as StartupWMClass)
# and the window carries an icon. Skipped (exit 77) where Xvfb or xprop is missing.
# Usage: check-window-identity.sh OMBRISK_BINARY SOURCE_DIR
set -euo pipefail
binary=$1
source=$2
id=com.zandrel.ombrisk
command -v Xvfb >/dev/null && command -v xprop >/dev/null && command -v xwininfo >/dev/null ||
  { echo "no Xvfb, xprop or xwininfo: skipped"; exit 77; }
work=$(mktemp -d /tmp/ombrisk-identity-XXXXXX)
xvfb=
game=
trap '[[ -n "$game" ]] && kill "$game" 2>/dev/null; [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT

grep -qx "StartupWMClass=$id" "$source/dist/linux/$id.desktop" ||
  { echo "FAIL: the desktop entry names no StartupWMClass=$id" >&2; exit 1; }

# The server picks a free display and writes its number. On a busy machine the server, or the
# sanitized game's window, can be slow to come: the game gets a second start before the check
# gives up.
open_window() {
  : >"$work/display"
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 300); do [[ -s "$work/display" ]] && break; sleep 0.1; done
  [[ -s "$work/display" ]] || { echo "no X display came up" >&2; return 1; }
  export DISPLAY=:$(head -1 "$work/display")
  # The X drivers' own allocations are no concern of this check. With no session bus named,
  # SDL's D-Bus library forks to start one while the picture decoders run, and under the
  # sanitizer's allocator that child can hang on a lock a decoder held at the fork: name a bus
  # that is not there instead.
  env -u SDL_VIDEODRIVER HOME="$work/home" ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus" \
    "$binary" --no-intro --frames 100000 >"$work/game.log" 2>&1 &
  game=$!
  window=
  for _ in $(seq 600); do
    window=$(xwininfo -root -children 2>/dev/null | awk '/"Ombrisk"/ {print $1; exit}' || true)
    [[ -n "$window" ]] && return 0
    kill -0 "$game" 2>/dev/null || { echo "the game ended before its window showed" >&2; break; }
    sleep 0.1
  done
  cat "$work/game.log" >&2
  xwininfo -root -children >&2 2>/dev/null || true
  kill "$game" "$xvfb" 2>/dev/null || true
  wait "$game" "$xvfb" 2>/dev/null || true
  game= xvfb=
  return 1
}
open_window || open_window || { echo "FAIL: no window named Ombrisk" >&2; exit 1; }
# The class and the icon are set right after the window appears.
for _ in $(seq 50); do
  class=$(xprop -id "$window" WM_CLASS 2>/dev/null || true)
  icon=$(xprop -id "$window" _NET_WM_ICON 2>/dev/null | head -1 || true)
  [[ "$icon" == *"Icon ("* ]] && break
  sleep 0.1
done
echo "$class"
echo "$icon"
[[ "$class" == "WM_CLASS(STRING) = \"$id\", \"$id\"" ]] || { echo "FAIL: window class" >&2; exit 1; }
[[ "$icon" == *"Icon (64 x 64)"* ]] || { echo "FAIL: no 64-pixel _NET_WM_ICON" >&2; exit 1; }
echo "window identity: every check passed"
