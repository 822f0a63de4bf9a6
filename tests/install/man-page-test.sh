#!/usr/bin/env bash
# The manual page against the program: it names every option --help lists, says what each exit
# status means, lists the files and the network use, and renders without a warning.
# Usage: man-page-test.sh OMBRISK_BINARY SOURCE_DIR
set -euo pipefail
binary=$1
page=$2/dist/linux/ombrisk.6
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
text=$(MANWIDTH=100 man --warnings -l "$page" 2>"${TMPDIR:-/tmp}/ombrisk-man.$$" | col -b)
warnings=$(cat "${TMPDIR:-/tmp}/ombrisk-man.$$")
rm -f "${TMPDIR:-/tmp}/ombrisk-man.$$"
[[ -z $warnings ]] || fail "the page renders with warnings: $warnings"
mapfile -t options < <("$binary" --help | grep -oE '^  --[a-z-]+' | sed 's/^  //')
[[ ${#options[@]} -gt 10 ]] || fail "--help lists only ${#options[@]} options"
for option in "${options[@]}"; do
  grep -qE "^ +$option([ ,]|$)" <<<"$text" || fail "the page does not describe $option"
done
for section in SYNOPSIS OPTIONS "EXIT STATUS" SIGNALS FILES NETWORK ENVIRONMENT; do
  grep -qx "$section" <<<"$text" || fail "the page has no $section"
done
exits=$(sed -n '/^EXIT STATUS$/,/^SIGNALS$/p' <<<"$text")
for code in 0 1 2 3; do
  grep -qE "^ +$code( |$)" <<<"$exits" || fail "EXIT STATUS does not say what $code means"
done
files=$(sed -n '/^FILES$/,/^NETWORK$/p' <<<"$text")
for file in hviuqnzafinessye replays/ window.json ombrisk.log gamecontrollerdb.txt ombrisk- settings.json; do
  grep -qF "$file" <<<"$files" || fail "FILES does not name $file"
done
((failures == 0)) || exit 1
echo "manual page: ${#options[@]} options, exit statuses, files and network use"
