#!/usr/bin/env bash
# `cmake --install` into a temporary prefix: exactly the expected files, the
# bin/ entry of klv-setup leading to the program beside its settings and
# documents, and desktop entry, AppStream data and manual pages that their
# checkers accept.
#   install_test.sh BUILD_DIR
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

expected="bin/klv-device
bin/klv-setup
bin/klvctl
lib/klv-setup/QuickInstallationGuide.pdf
lib/klv-setup/UserGuide.pdf
lib/klv-setup/klv-setup
lib/klv-setup/klv-setup.ini
lib/klv-setup/register.html
share/applications/com.klv.setup.desktop
share/doc/klv-setup/klv-device.md
share/icons/hicolor/scalable/apps/com.klv.setup.svg
share/man/man1/klv-device.1
share/man/man1/klv-setup.1
share/man/man1/klvctl.1
share/metainfo/com.klv.setup.metainfo.xml"
actual="$(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)"
if [ "$actual" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$actual") >&2 || true
  fail "installed files differ from the expected list (- expected, + installed)"
fi

# The program is started through bin/ but reads its settings beside itself.
[ -L "$prefix/bin/klv-setup" ] || fail "bin/klv-setup is not a link"
[ "$(readlink "$prefix/bin/klv-setup")" = "../lib/klv-setup/klv-setup" ] || fail "bin/klv-setup is not relative"
[ "$(readlink -f "$prefix/bin/klv-setup")" = "$(readlink -f "$prefix/lib/klv-setup/klv-setup")" ] \
  || fail "bin/klv-setup leads elsewhere"
for f in klv-setup klvctl klv-device; do
  [ -x "$prefix/bin/$f" ] || fail "bin/$f is not executable"
done

# Every document the settings file names is installed beside it.
ini="$prefix/lib/klv-setup/klv-setup.ini"
for key in UserGuide QIG ProductReg; do
  name="$(sed -n "s/^$key=//p" "$ini" | tr -d '\r')"
  [ -n "$name" ] || fail "$key is not set in klv-setup.ini"
  [ -f "$prefix/lib/klv-setup/$name" ] || fail "$key=$name is not installed beside the program"
done
for pdf in UserGuide QuickInstallationGuide; do
  head -c 5 "$prefix/lib/klv-setup/$pdf.pdf" | grep -q '^%PDF-' || fail "$pdf.pdf is not a PDF"
done

desktop-file-validate "$prefix/share/applications/com.klv.setup.desktop" || fail "desktop entry"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/com.klv.setup.metainfo.xml" >/dev/null \
  || fail "AppStream metadata"
for m in "$prefix"/share/man/man1/*.1; do
  warnings="$(groff -man -ww -z -Tutf8 "$m" 2>&1)"
  [ -z "$warnings" ] || fail "$(basename "$m"): $warnings"
done

"$prefix/bin/klvctl" --help >/dev/null || fail "installed klvctl does not run"
echo "install: all expected files, links and checks pass"
