#!/usr/bin/env bash
# Checks the Android build as far as a machine without the Android SDK and NDK can:
#  - every C++ source of the phone build compiles (-fsyntax-only -D__ANDROID__, the definitions of
#    cmake/Android.cmake) against the JNI headers of Debian's JDK and SDL's headers;
#  - the app's Java classes compile (against stand-ins of the Android and Play Games members they
#    call), and the JNI names and signatures the C++ side uses match the Java side;
#  - the HTTP worker runs on the JDK against a loopback server (tests/android/HttpWorkerCheck.java),
#    and so do the JNI helpers, HttpClientAndroid.cpp and AndroidGameServices.cpp with GamesBridge,
#    on a JVM started by a small program (tests/android/AndroidJniCheck.cpp) that answers SDL's
#    two JNI calls;
#  - the Gradle files compile as Groovy;
#  - aapt2 compiles android/app/src/main/res and links the manifest against Debian's framework-res.apk;
#  - the manifest asks for every permission the game's calls need, and for no other
#    (scripts/android-permissions.sh);
#  - the Gradle and CMake files name only pinned versions (and checksums where they download);
# then prints what it could not check. Installs the Debian packages it needs. The compiles run
# OMBRISK_ANDROID_JOBS at a time (by default one per core).
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(g++ pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev nlohmann-json3-dev
          libcpp-httplib-dev libssl-dev openjdk-17-jdk-headless groovy aapt android-framework-res)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "android-check: installing ${missing[*]}"
  SUDO=()
  [[ $(id -u) -eq 0 ]] || SUDO=(sudo)
  for attempt in 1 2 3 4 5 6; do
    if "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null; then
      break
    fi
    [[ $attempt -lt 6 ]] || { echo "android-check: cannot install ${missing[*]}" >&2; exit 1; }
    sleep 10  # another apt-get may hold the lock
  done
fi

failures=0
fail() {
  echo "android-check: FAILED: $*" >&2
  failures=$((failures + 1))
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- C++ -----------------------------------------------------------------------------------------
# One JDK for the headers, the compiler and the JVM, whatever else is on the PATH.
JDK=$(ls -d /usr/lib/jvm/java-17-openjdk-* | head -1)
JAVAC=$JDK/bin/javac JAVAP=$JDK/bin/javap JAVA_RUN=$JDK/bin/java
# The definitions the phone build gives the game (cmake/Android.cmake, and cmake/Layers.cmake for
# the layers every build shares), as placeholders, and a check that it gives every one the desktop
# build gives, but for the desktop's own paths.
defines=(-D__ANDROID__)
while read -r name quoted; do
  if [[ -n $quoted ]]; then defines+=("-D$name=\"android-check\""); else defines+=("-D$name"); fi
done < <(grep -ohE 'target_compile_definitions\([a-z_]+ (PUBLIC|PRIVATE) [A-Z0-9_]+(=")?' cmake/Android.cmake cmake/Layers.cmake |
         sed -E 's/.* ([A-Z0-9_]+)(=")?$/\1 \2/')
for name in $(grep -E 'target_compile_definitions\(ombrisk_' CMakeLists.txt | grep -oE '(PUBLIC|PRIVATE) [A-Z][A-Z0-9_]+' |
              awk '{print $2}' | sort -u); do
  case $name in OMBRISK_SOURCE_DIR | OMBRISK_BINARY_DIR | OMBRISK_X11) continue ;; esac
  grep -q "$name" cmake/Android.cmake cmake/Layers.cmake || fail "the desktop build defines $name for the game, cmake/Android.cmake does not"
done
# shellcheck disable=SC2207
flags=(-std=c++20 -fsyntax-only -Wall -Wextra "${defines[@]}" -Isrc -I"$JDK/include" -I"$JDK/include/linux"
       $(pkg-config --cflags sdl2 SDL2_image SDL2_mixer SDL2_ttf))
# Every source of the phone build (the score service, src/server, is none); the Android-only ones
# (ours alone) also without a warning.
mapfile -t sources < <(find src -name '*.cpp' | grep -vE '/HttpClient\.cpp$|Web[^/]*\.cpp$|^src/server/' | sort)
mapfile -t android_sources < <(grep -l 'OMBRISK_ANDROID' "${sources[@]}")
printf '%s\n' "${sources[@]}" >"$work/sources.txt"
jobs=${OMBRISK_ANDROID_JOBS:-$(nproc)}
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "android-check: OMBRISK_ANDROID_JOBS must be a positive whole number, not '$jobs'" >&2; exit 2; }
if ! xargs -P "$jobs" -I{} sh -c 'g++ "$@" {} || { echo "android-check: FAILED: {} does not compile for Android" >&2; exit 255; }' \
       sh "${flags[@]}" <"$work/sources.txt"; then
  fail "the game does not compile for Android"
fi
for source in "${android_sources[@]}"; do
  g++ "${flags[@]}" -Werror "$source" || fail "$source warns when compiled for Android"
done
echo "android-check: ${#sources[@]} sources compile for Android (-fsyntax-only -D__ANDROID__, JNI and SDL headers)," \
     "the ${#android_sources[@]} Android-only ones without a warning"

# --- Java and JNI ---------------------------------------------------------------------------------
# The app's classes compile against stand-ins of the Android and Play Games classes they call
# (scripts/android-stubs); javac writes the JNI header of their native methods, which the C++ side
# must match exactly, and javap gives the signatures that the C++ side names.
JAVA=android/app/src/main/java/org/zandrel/ombrisk
mkdir -p "$work/stubs" "$work/classes" "$work/jni"
mapfile -t stubs < <(find scripts/android-stubs -name '*.java' | sort)
# members(CLASS...): "name descriptor" per member, from javap.
members() {
  (cd "$work/classes" && "$JAVAP" -p -s "$@") |
    awk '/descriptor:/ { print name, $2; next }
         /;$/ { head = $0; sub(/;$/, "", head); p = index(head, "("); if (p > 0) head = substr(head, 1, p - 1);
                n = split(head, w, /[ .]/); name = w[n] }'
}
# expect(WHAT, MEMBERS, NAME, DESCRIPTOR)
expect() {
  grep -qxF "$3 $4" <<<"$2" || fail "$1 has no $3 with signature $4"
}
if "$JAVAC" -nowarn -d "$work/stubs" "${stubs[@]}" &&
   "$JAVAC" -Xlint:all,-options -Werror -cp "$work/stubs" -d "$work/classes" -h "$work/jni" "$JAVA"/*.java; then
  http=$(members org.zandrel.ombrisk.HttpWorker 'org.zandrel.ombrisk.HttpWorker$Result')
  lookups=0
  while read -r name signature; do
    [[ $name == "<init>" ]] && name=HttpWorker
    expect HttpWorker "$http" "$name" "$signature"
    lookups=$((lookups + 1))
  done < <(grep -oE '(method|field)\("[^"]+", "[^"]+"\)' src/platform/HttpClientAndroid.cpp |
           sed -E 's/.*\("([^"]+)", "([^"]+)"\)/\1 \2/')
  [[ $lookups -gt 0 ]] || fail "no HttpWorker member lookups found in src/platform/HttpClientAndroid.cpp"
  bridge=$(members org.zandrel.ombrisk.GamesBridge)
  services=src/game/services/AndroidGameServices.cpp
  while read -r name signature; do
    expect GamesBridge "$bridge" "$name" "$signature"
  done < <(grep -oE 'callBridge\([a-z:()]+, "[A-Za-z]+", "[^"]+"' "$services" | sed -E 's/.*"([A-Za-z]+)", "([^"]+)"/\1 \2/')
  while read -r name; do
    expect GamesBridge "$bridge" "$name" "(Landroid/app/Activity;[B)V"
  done < <(grep -oE 'callWithText\("[A-Za-z]+"' "$services" | sed -E 's/.*"([A-Za-z]+)"/\1/')
  # Definitions that differ from javac's declarations do not compile.
  if ! g++ "${flags[@]}" -include "$work/jni/org_zandrel_ombrisk_GamesBridge.h" "$services"; then
    fail "the native methods of GamesBridge differ from the JNI header javac writes"
  fi
  grep -c '^JNIEXPORT' "$work/jni/org_zandrel_ombrisk_GamesBridge.h" |
    grep -qx "$(grep -c '^JNIEXPORT' "$services")" || fail "GamesBridge and AndroidGameServices.cpp define different native methods"
  echo "android-check: the app's Java classes compile against the Android and Play Games stand-ins; JNI names and signatures match"
else
  fail "the app's Java classes do not compile"
fi

# The HTTP worker needs nothing but the JDK, so it runs here against a loopback server.
mkdir -p "$work/http"
if "$JAVAC" -Xlint:all -Werror -d "$work/http" "$JAVA/HttpWorker.java" tests/android/HttpWorkerCheck.java &&
   timeout 120 "$JAVA_RUN" -cp "$work/http" org.zandrel.ombrisk.HttpWorkerCheck; then
  echo "android-check: HttpWorker runs on the JDK as the game's HTTP client expects"
else
  fail "HttpWorker does not behave as the game's HTTP client expects"
fi

# The JNI helpers, the Android HttpClient and the games bridge, on a JVM of the JDK standing in
# for Android's (the app's classes compiled above, the stand-ins, a stand-in activity), with the
# JVM's own checks of every JNI call on.
mkdir -p "$work/fake"
"$JAVAC" -cp "$work/stubs" -d "$work/fake" tests/android/FakeActivity.java
libjvm=$(dirname "$(find "$JDK/lib" -name libjvm.so | head -1)")
# shellcheck disable=SC2046
if g++ -std=c++20 -O1 -Wall -Wextra -Werror -D__ANDROID__ -DOMBRISK_ANDROID -Isrc -I. -I"$JDK/include" -I"$JDK/include/linux" \
     $(pkg-config --cflags sdl2 cpp-httplib) tests/android/AndroidJniCheck.cpp src/platform/AndroidJni.cpp \
     src/platform/HttpClientAndroid.cpp src/platform/HttpForm.cpp src/platform/Log.cpp src/platform/ThrowSite.cpp src/platform/OutsideData.cpp \
     src/game/services/GameServices.cpp src/game/services/AndroidGameServices.cpp -o "$work/jni-check" \
     $(pkg-config --libs sdl2 cpp-httplib) -lssl -lcrypto -L"$libjvm" -ljvm -Wl,-rpath,"$libjvm" -pthread &&
   timeout 120 "$work/jni-check" "$work/stubs:$work/classes:$work/fake" >"$work/jni-check.log" 2>&1 &&
   ! grep -qE '(WARNING|FATAL ERROR) in native method' "$work/jni-check.log"; then
  grep '^AndroidJniCheck' "$work/jni-check.log"
else
  # The JVM's own notes on the signal handlers SDL and the test server install are left out.
  grep -vE 'SIG[A-Z0-9]+:|[Hh]andler|jsig' "$work/jni-check.log" >&2 || true
  fail "the JNI helpers, the Android HttpClient or the games bridge do not work on a JVM"
fi
# An HttpWorker without the members the client looks up: each failed lookup is cleared at once.
mkdir -p "$work/partial"
if "$JAVAC" -d "$work/partial" tests/android/partial/HttpWorker.java &&
   timeout 60 "$work/jni-check" "$work/stubs:$work/partial:$work/fake" --partial-worker >"$work/partial.log" 2>&1 &&
   ! grep -qE '(WARNING|FATAL ERROR) in native method' "$work/partial.log"; then
  grep '^AndroidJniCheck' "$work/partial.log"
else
  grep -vE 'SIG[A-Z0-9]+:|[Hh]andler|jsig' "$work/partial.log" >&2 || true
  fail "the Android HttpClient makes JNI calls with an exception pending when HttpWorker lacks a member"
fi

# --- Resources and manifest -------------------------------------------------------------------------
FRAMEWORK=/usr/share/android-framework-res/framework-res.apk
mkdir -p "$work/res/values"
# What Gradle adds: the package name, the SDK levels and the Play Games project id string.
cat >"$work/res/values/gradle.xml" <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<resources><string name="play_games_project_id">0</string></resources>
XML
sed 's|<manifest |<manifest package="org.zandrel.ombrisk" |' android/app/src/main/AndroidManifest.xml >"$work/AndroidManifest.xml"
if aapt2 compile --dir android/app/src/main/res -o "$work/app-res.zip" &&
   aapt2 compile --dir "$work/res" -o "$work/gradle-res.zip" &&
   aapt2 link -I "$FRAMEWORK" --manifest "$work/AndroidManifest.xml" --min-sdk-version 21 --target-sdk-version 35 \
     -o "$work/check.apk" "$work/app-res.zip" "$work/gradle-res.zip"; then
  echo "android-check: aapt2 compiles res/ and links the manifest against framework-res.apk"
else
  fail "aapt2 cannot build the resources and manifest"
fi
manifest=android/app/src/main/AndroidManifest.xml
./scripts/android-permissions.sh "$manifest" || fail "the manifest's permissions do not match the game's calls"
for needed in 'android:screenOrientation="sensorLandscape"' 'android.permission.INTERNET' 'android:glEsVersion="0x00020000"' \
              'Theme.NoTitleBar.Fullscreen' 'com.google.android.gms.games.APP_ID'; do
  grep -qF "$needed" "$manifest" || fail "the manifest lacks $needed"
done

# --- Gradle files ---------------------------------------------------------------------------------
# Each compiles as Groovy (with Gradle's default imports); what Gradle itself makes of them needs Gradle.
mkdir -p "$work/gradle"
for script in android/settings.gradle android/build.gradle android/app/build.gradle; do
  name=$(echo "$script" | tr '/.' '__')
  { echo 'import org.gradle.api.*'; cat "$script"; } >"$work/gradle/$name.groovy"
done
if JAVA_HOME=$JDK groovyc -d "$work/gradle/classes" scripts/android-stubs/gradle/GradleException.groovy "$work"/gradle/*.groovy; then
  echo "android-check: the Gradle files compile as Groovy"
else
  fail "a Gradle file is not valid Groovy"
fi

# --- Pinned versions -----------------------------------------------------------------------------
gradle_files=(android/settings.gradle android/build.gradle android/app/build.gradle)
if grep -nE "[\"']([A-Za-z0-9_.-]+:){2}[^\"']*(\+|latest|SNAPSHOT)[^\"']*[\"']" "${gradle_files[@]}"; then
  fail "a Gradle dependency names a moving version"
fi
while read -r line; do
  [[ $line =~ :[0-9]+(\.[0-9]+)+[\"\']$ ]] || fail "dependency without a fixed version: $line"
done < <(grep -hoE "(implementation|api|classpath)[ (]+[\"'][^\"']+[\"']" "${gradle_files[@]}")
grep -qE "id 'com.android.application' version '[0-9]+(\.[0-9]+)+'" android/build.gradle || fail "the Android plugin has no fixed version"
grep -qE "ndkVersion '[0-9]+(\.[0-9]+)+'" android/app/build.gradle || fail "no fixed ndkVersion"
grep -qE "version '[0-9]+(\.[0-9]+)+'" android/app/build.gradle || fail "no fixed CMake version"
props=android/gradle/wrapper/gradle-wrapper.properties
grep -qE '^distributionUrl=.*/gradle-[0-9]+(\.[0-9]+)+-bin\.zip$' "$props" || fail "the Gradle distribution is not a fixed release"
grep -qE '^distributionSha256Sum=[0-9a-f]{64}$' "$props" || fail "the Gradle distribution has no checksum"
[[ ! -e android/gradle/wrapper/gradle-wrapper.jar ]] || fail "the wrapper jar is committed; the properties are enough"
sdl_version=$(sed -n 's/^ombrisk.sdlVersion=//p' android/gradle.properties)
sdl_sum=$(sed -n 's/^ombrisk.sdlSha256=//p' android/gradle.properties)
grep -q "set(OMBRISK_SDL2_VERSION $sdl_version)" cmake/Android.cmake || fail "Gradle and CMake take different SDL releases"
grep -q "SHA256=$sdl_sum" cmake/Android.cmake || fail "Gradle and CMake check SDL against different checksums"
# The version is set once, by project() in CMakeLists.txt; the app's versionName must say the same.
version=$(sed -nE 's/^project\(Ombrisk VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
grep -qE "^ +versionName '$version'$" android/app/build.gradle ||
  fail "android/app/build.gradle's versionName is not $version, the version CMakeLists.txt sets"
urls=$(grep -c '^  URL ' cmake/Android.cmake)
hashes=$(grep -c '^  URL_HASH SHA256=[0-9a-f]\{64\}' cmake/Android.cmake)
[[ $urls -eq $hashes ]] || fail "cmake/Android.cmake downloads $urls archives but checks only $hashes"
if grep -A2 'GIT_REPOSITORY' cmake/Android.cmake | grep 'GIT_TAG' | grep -vqE 'GIT_TAG (release-\$\{[A-Z0-9_]+\}|v?[0-9][0-9.]*)$'; then
  fail "a git source is not taken at a release tag"
fi
echo "android-check: Gradle, the wrapper and cmake/Android.cmake name only pinned versions"

cat <<'TEXT'
android-check: not checked here (no Android SDK, NDK or network on this machine):
  - building libmain.so and SDL2, SDL2_image, SDL2_mixer, SDL2_ttf, FreeType, pugixml with the NDK
    (cmake/Android.cmake), and the downloads it makes;
  - the Gradle build itself: the SDL source download, the asset index task, packaging and installing
    the APK (./gradlew installDebug);
  - compiling the Java classes against the real android.jar and Play Games v2 library (here they
    compile against stand-ins of the members they call), and SDL's own Java classes;
  - running on a device: sign-in, leaderboards, achievements, HTTPS through HttpURLConnection, the
    back key, leaving and resuming the app.
TEXT

if [[ $failures -gt 0 ]]; then
  echo "android-check: $failures check(s) failed" >&2
  exit 1
fi
echo "android-check: passed"
