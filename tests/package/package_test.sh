#!/usr/bin/env bash
# Makes the Debian package of the build, unpacks it into a scratch root (dpkg -x), checks what
# it holds and declares, and runs pellorin-cli from the unpacked tree with a scratch site data
# folder: the program folder must stay untouched, the writable parts land in the site folder.
# Then checks that `cmake --install` into a prefix keeps the usual tree and nothing else.
# Usage: package_test.sh BUILD_DIR CPACK CMAKE
set -euo pipefail
build=$1 cpack=$2 cmake=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
expect_file() { [ -e "$1" ] || fail "missing $1"; }
expect_grep() { grep -q -- "$1" "$2" 2>/dev/null || fail "$2 does not contain \"$1\""; }

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; exit 1; }
debs=("$work"/pkg/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: no single package made" >&2; exit 1; }
deb=${debs[0]}

# Control data: name, the libraries found in the programs, the maintainer scripts.
dpkg-deb -f "$deb" Package | grep -qx pellorin-xp || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6core6 libqt6widgets6 libqt6serialport6 libsodium23 qt6-qpa-plugins adduser; do
  [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
dpkg-deb -e "$deb" "$work/control"
for script in postinst postrm; do
  [ -x "$work/control/$script" ] || fail "maintainer script $script missing or not executable"
done
expect_grep '/var/lib/pellorin-xp' "$work/control/postinst"
expect_grep 'chmod 2775' "$work/control/postinst"

root=$work/root
dpkg -x "$deb" "$root"
opt=$root/opt/pellorin-xp
for f in Bin/PellorinXP Bin/Diagnostics Bin/pellorin-cli Bin/nemorak-sim Bin/versions.txt \
         "Bin/Pellorin XP.spf" Bin/Help/index.html Bin/Help/220.html Bin/Network/Modems \
         Bin/site-installation Definitions Templates/Standard User; do
  expect_file "$opt/$f"
done
ls "$opt"/Definitions/* >/dev/null 2>&1 || fail "no register definitions"
# Every picture a topic shows was made by the build and shipped.
pictures=$(grep -oh 'screens/[A-Za-z0-9_]*\.png' "$opt"/Bin/Help/*.html | sort -u)
[ -n "$pictures" ] || fail "no topic shows a screenshot"
for picture in $pictures; do
  [ -s "$opt/Bin/Help/$picture" ] || fail "the help shows $picture, which the package lacks"
done

# Desktop integration.
apps=$root/usr/share/applications
expect_grep 'Exec=/usr/bin/pellorin-xp %f' "$apps/pellorin-xp.desktop"
expect_grep 'MimeType=application/x-pellorin-configuration;' "$apps/pellorin-xp.desktop"
expect_grep 'Exec=/usr/bin/pellorin-diagnostics %F' "$apps/pellorin-diagnostics.desktop"
expect_grep 'application/x-pellorin-signature;application/x-pellorin-data-log;application/x-pellorin-event-log;' \
  "$apps/pellorin-diagnostics.desktop"
mime=$root/usr/share/mime/packages/pellorin-xp.xml
for glob in '\*.kct' '\*.ana' '\*.lgr' '\*.evt'; do expect_grep "pattern=\"$glob\"" "$mime"; done
expect_file "$root/usr/share/icons/hicolor/scalable/apps/pellorin-xp.svg"
expect_file "$root/usr/share/icons/hicolor/scalable/apps/pellorin-diagnostics.svg"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$apps"/*.desktop || fail "desktop entries do not validate"
fi
for launcher in pellorin-xp pellorin-diagnostics; do
  [ -x "$root/usr/bin/$launcher" ] || fail "launcher $launcher"
  expect_grep 'cd "/opt/pellorin-xp/Bin"' "$root/usr/bin/$launcher"
done

# Run the command-line tool from the unpacked tree; the program folder must not change.
before=$(cd "$opt" && find . -type f -exec md5sum {} + | sort)
site=$work/site
(
  cd "$opt/Bin"
  export PELLORIN_DATA_DIR=$site
  ./pellorin-cli layout >"$work/layout.txt"
  ./pellorin-cli network-demo --device /dev/ttyPACKAGE0 --port 2 >"$work/demo.txt"
  ./pellorin-cli walkthrough >"$work/walk.txt" 2>&1
) || fail "pellorin-cli failed in the unpacked tree: $(cat "$work"/layout.txt "$work"/demo.txt "$work"/walk.txt 2>/dev/null | tail -5)"
expect_grep "ProgramFolder: $opt/Bin/" "$work/layout.txt"
expect_grep "DataFolder: $site/" "$work/layout.txt"
expect_grep "UserFolder: $site/User/" "$work/layout.txt"
expect_grep 'Walkthrough complete.' "$work/walk.txt"
expect_grep 'ComPort2=/dev/ttyPACKAGE0' "$site/Pellorin XP.spf"
expect_file "$site/Network/NetworkTree.net"
after=$(cd "$opt" && find . -type f -exec md5sum {} + | sort)
[ "$before" == "$after" ] || fail "the program folder changed: $(diff <(echo "$before") <(echo "$after") | head -5)"

# A plain install into a prefix: the usual tree, nothing of the system integration.
"$cmake" --install "$build" --prefix "$work/prefix" >/dev/null
for d in Bin User Definitions Templates; do [ -d "$work/prefix/$d" ] || fail "cmake --install lacks $d"; done
extra=$(cd "$work/prefix" && ls -A | grep -vx -e Bin -e User -e Definitions -e Templates || true)
[ -z "$extra" ] || fail "cmake --install put more than the tree into the prefix: $extra"
[ -e "$work/prefix/Bin/site-installation" ] && fail "cmake --install marked a tree of one's own as a site installation"

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package $(basename "$deb") installs and runs"
