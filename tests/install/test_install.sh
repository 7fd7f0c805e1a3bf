#!/usr/bin/env bash
# Installs the build into a scratch root (DESTDIR, and a prefix with a space in it) and checks
# what a Debian desktop and shell expect there: programs that answer, a desktop entry and
# AppStream metadata the validators accept, the icon in every size, manual pages man reads
# without a warning, and a bash completion offering commands, options and library names.
# Usage: test_install.sh BUILD_FOLDER GUI(ON|OFF) VERSION
set -euo pipefail
build=$1 gui=$2 version=$3
# In a sanitizer build leaks are for the command-line and window tests to find; here a leak
# report must not pass for a refused command.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root="$scratch/scratch root"
prefix="/opt/Prose Loom"
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

expect_file() {
  [ -f "$1" ] || fail "missing ${1#"$root"}"
}

DESTDIR="$root" cmake --install "$build" --prefix "$prefix" >/dev/null
p="$root$prefix"
id=org.proseloom.ProseLoom

# The command line answers from its installed place.
[ "$("$p/bin/proseloom-cli" --version)" = "proseloom-cli $version" ] || fail "proseloom-cli --version"
"$p/bin/proseloom-cli" help >/dev/null || fail "proseloom-cli help"
expect_file "$p/share/doc/proseloom/copyright"
expect_file "$p/share/doc/proseloom/changelog.gz"

# Manual pages: read by man with no warning, holding the programs' help.
check_man() {
  local page="$p/share/man/man1/$1.1.gz" warnings
  expect_file "$page"
  [ -f "$page" ] || return 0
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns about $1.1: $warnings"
  zgrep -q -F -- "$2" "$page" || fail "$1.1 lacks \"$2\""
}
check_man proseloom-cli '.SS generate'
check_man proseloom-cli 'PROSELOOM_HOME'

if [ "$gui" = ON ]; then
  [ "$("$p/bin/proseloom" --version)" = "proseloom $version" ] || fail "proseloom --version"
  grep -q -- "--home" <<<"$("$p/bin/proseloom" --help)" || fail "proseloom --help"
  check_man proseloom '\-\-home'
  desktop="$p/share/applications/$id.desktop"
  metainfo="$p/share/metainfo/$id.metainfo.xml"
  expect_file "$desktop"
  expect_file "$metainfo"
  desktop-file-validate "$desktop" || fail "desktop-file-validate $id.desktop"
  appstreamcli validate --no-net "$metainfo" >/dev/null ||
    fail "appstreamcli validate: $(appstreamcli validate --no-net "$metainfo")"
  grep -q "release version=\"$version\"" "$metainfo" || fail "metainfo lacks release $version"
  expect_file "$p/share/icons/hicolor/scalable/apps/$id.svg"
  for size in 16 22 24 32 48 64 128 256; do
    png="$p/share/icons/hicolor/${size}x${size}/apps/$id.png"
    expect_file "$png"
    if [ -f "$png" ] && ! file "$png" | grep -q "PNG image data, $size x $size"; then
      fail "$png is not a $size x $size PNG"
    fi
  done
fi

# The completion, asked as bash asks it: words before the cursor, the word at it.
completion="$p/share/bash-completion/completions/proseloom-cli"
expect_file "$completion"
# shellcheck disable=SC1090
source "$completion"
offers() {
  COMP_WORDS=("$p/bin/proseloom-cli" "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _proseloom_cli 2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}
home="$scratch/home"
"$p/bin/proseloom-cli" --home "$home" demo >/dev/null
"$p/bin/proseloom-cli" --home "$home" library create template "模板 库" >/dev/null
while IFS='|' read -r words expected; do
  read -r -a list <<<"$words"
  list=("${list[@]//\'\'/}")  # '' stands for the empty word at the cursor
  got=$(offers "${list[@]//@home/$home}")
  [ "$got" = "$expected" ] || fail "completion of '$words': got '$got', want '$expected'"
done <<EOF_CASES
ge|generate 
te|template text 
help el|element 
text ded|dedupe 
text dedupe --enc|--encoding 
generate --temp|--template 
viewer ''|delete list rename show 
tree --home @home ''|children roots 
library list ''|element template 
--home @home template list ''|模板 库 模板库 
--home @home library delete template 模|模板 库 模板库 
--home @home generate --elements ''|元素库 
--home @home preview --template ''|模板 库 模板库 
--home = @home preview --template = 模板|模板 库 模板库 
--home @home generate --count 3 --elements ''|元素库 
EOF_CASES

[ "$failures" -eq 0 ] || exit 1
echo "scratch install checked"
