#!/usr/bin/env bash
# scripts/android-permissions.sh against manifests that ask for too little, too much, or just what
# the game's calls need.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
manifest=$root/android/app/src/main/AndroidManifest.xml
failures=0

# case name, expected exit status, text the output must hold, sed script turning the real manifest
# into the case's.
cases=(
  "as shipped|0|android.permission.VIBRATE|"
  "no VIBRATE|1|lacks android.permission.VIBRATE|/android.permission.VIBRATE/d"
  "no INTERNET|1|lacks android.permission.INTERNET|/android.permission.INTERNET/d"
  "an unneeded one|1|asks for android.permission.CAMERA|s|<uses-permission android:name=\"android.permission.INTERNET\" />|&<uses-permission android:name=\"android.permission.CAMERA\" />|"
  "needed by nothing|1|asks for android.permission.WAKE_LOCK, which no call needs|s|<uses-permission android:name=\"android.permission.INTERNET\" />|&<uses-permission android:name=\"android.permission.WAKE_LOCK\" />|"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name expected text script <<<"$entry"
  script=${entry#"$name|$expected|$text|"}
  sed -e "$script" "$manifest" >"$work/AndroidManifest.xml"
  status=0
  output=$("$root/scripts/android-permissions.sh" "$work/AndroidManifest.xml" "$root/src" "$root/android/app/src/main/java" 2>&1) || status=$?
  if [[ $status -ne $expected || $output != *"$text"* ]]; then
    echo "FAILED: $name: exit $status (expected $expected), output: $output" >&2
    failures=$((failures + 1))
  fi
done
[[ $failures -eq 0 ]] && echo "android permissions: ${#cases[@]} cases pass"
exit $((failures > 0))
