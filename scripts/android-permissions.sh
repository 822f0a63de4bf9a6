#!/usr/bin/env bash
# Checks the Android manifest's permissions against the calls of the game that need them:
# every permission a call needs is asked for, and every permission asked for is needed by a call.
# Usage: android-permissions.sh [MANIFEST [SOURCE_DIR...]]; by default the app's manifest, the game's
# sources and the app's Java classes. Prints one line per fault and exits 1 if there is any.
set -euo pipefail
cd "$(dirname "$0")/.."
manifest=${1:-android/app/src/main/AndroidManifest.xml}
shift || true
sources=("$@")
[[ ${#sources[@]} -gt 0 ]] || sources=(src android/app/src/main/java)

# permission, then the calls that need it (an extended regular expression over C++ and Java).
# SDL's Android haptics and its controller rumble run through the system's Vibrator service.
needs=(
  "android.permission.VIBRATE|SDL_Haptic(Open|RumblePlay|RunEffect)|SDL_(GameController|Joystick)Rumble|Vibrator|VIBRATOR_SERVICE"
  "android.permission.INTERNET|HttpURLConnection|openConnection\\(|new Socket\\(|URL\\.openStream"
  "android.permission.ACCESS_NETWORK_STATE|ConnectivityManager|getActiveNetwork|CONNECTIVITY_SERVICE"
  "android.permission.WAKE_LOCK|PowerManager\\.WakeLock|newWakeLock"
  "android.permission.RECORD_AUDIO|SDL_OpenAudioDevice\\([^,]*, *1|AudioRecord"
)

mapfile -t asked < <(grep -oE '<uses-permission[^>]*android:name="[^"]+"' "$manifest" |
                     sed -E 's/.*android:name="([^"]+)"/\1/' | sort -u)
faults=0
known=()
for entry in "${needs[@]}"; do
  permission=${entry%%|*}
  calls=${entry#*|}
  known+=("$permission")
  caller=$(grep -rlE --include='*.cpp' --include='*.hpp' --include='*.java' "$calls" "${sources[@]}" | head -1 || true)
  granted=0
  for p in "${asked[@]}"; do [[ $p == "$permission" ]] && granted=1; done
  if [[ -n $caller && $granted -eq 0 ]]; then
    echo "android-permissions: $manifest lacks $permission, which $caller needs" >&2
    faults=$((faults + 1))
  elif [[ -z $caller && $granted -eq 1 ]]; then
    echo "android-permissions: $manifest asks for $permission, which no call needs" >&2
    faults=$((faults + 1))
  fi
done
for p in "${asked[@]}"; do
  found=0
  for k in "${known[@]}"; do [[ $p == "$k" ]] && found=1; done
  if [[ $found -eq 0 ]]; then
    echo "android-permissions: $manifest asks for $p, which no call here is known to need" >&2
    faults=$((faults + 1))
  fi
done
[[ $faults -eq 0 ]] || exit 1
echo "android-permissions: ${#asked[@]} permission(s) asked for, each needed by the game's calls: ${asked[*]}"
