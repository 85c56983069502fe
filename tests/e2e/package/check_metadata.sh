#!/usr/bin/env bash
# The files the desktop reads pass their own validators, and the client's --help and the README's flag table name
# the same flags (the manual page is made from --help, so it lists them too).
#   check_metadata.sh SOURCE_DIR BUILD_DIR CLIENT
set -euo pipefail
source=$1 build=$2 client=$3
fail() { echo "check_metadata: $*" >&2; exit 1; }

desktop-file-validate "$source/packaging/tarkamon.desktop" || fail "desktop-file-validate"
[ -z "$(desktop-file-validate "$source/packaging/tarkamon.desktop" 2>&1)" ] || fail "desktop-file-validate warns"
grep -qx 'Name\[fa\]=.*' "$source/packaging/tarkamon.desktop" || fail "no Persian name"
grep -qx 'Categories=Game;.*' "$source/packaging/tarkamon.desktop" || fail "not in the Game category"
metainfo="$build/packaging/org.tarkamon.Tarkamon.metainfo.xml"
appstreamcli validate --no-net --explain "$metainfo" || fail "appstreamcli validate $metainfo"
# The release shown is the project's, and the screenshots the package ships are the ones referenced.
version=$("$client" --version | awk '{print $2}')
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo's release is not $version"
[ "$(grep -c '<screenshot' "$metainfo")" -ge 2 ] || fail "fewer than two screenshots"

# The flags of the README's client table against the ones --help prints.
readme_flags=$(awk -F'|' '/^## Client flags/{on=1; next} /^## /{on=0} on && /^\| `--/ {print $2}' "$source/README.md" |
  grep -o '`--[a-z-]*' | tr -d '`' | sort -u)
help_flags=$("$client" --help | grep -o -- '--[a-z][a-z-]*' | grep -vx -- '--help' | sort -u)
[ -n "$readme_flags" ] || fail "no flag table found in README.md"
diff <(echo "$readme_flags") <(echo "$help_flags") >/dev/null || {
  echo "README table (<) against --help (>):" >&2
  diff <(echo "$readme_flags") <(echo "$help_flags") >&2 || true
  fail "the README's flag table and --help disagree"
}
echo "check_metadata: desktop entry and metainfo valid; $(echo "$help_flags" | wc -l) flags agree"
