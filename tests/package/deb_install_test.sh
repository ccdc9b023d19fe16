#!/usr/bin/env bash
# Installs the built Debian package on this machine with dpkg -i, as an administrator would, and
# uses it as a technician of the site's group: the group and the site data folder's modes, a
# second account of the group (made here) that uses the configurator's files and is refused a
# reset of the Administrator, then purges the package and removes the account. Root only:
# anyone else gets a skip (exit status 77). Everything is undone on every way out, and a machine
# that already has the package, its folders or its group is left alone (skip).
# Usage: deb_install_test.sh BUILD_DIR CPACK
set -uo pipefail
build=$1 cpack=$2
skip() { echo "SKIP: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "installing the package needs root (CI runs this test as root)"
for tool in dpkg useradd userdel runuser; do
  command -v "$tool" >/dev/null || skip "$tool is missing"
done
if dpkg-query -W -f='${Status}' pellorin-xp 2>/dev/null | grep -q installed || [ -e /opt/pellorin-xp ] \
   || [ -e /var/lib/pellorin-xp ] || getent group pellorin >/dev/null; then
  skip "this machine already has a Pellorin XP installation, its site folder or its group"
fi

work=$(mktemp -d)
chmod 0755 "$work"
account=pxptech$$
installed=0
cleanup() {
  cd /
  # the account first: its group can only go once nobody has it
  getent passwd "$account" >/dev/null && userdel "$account" >/dev/null 2>&1
  if [ $installed -eq 1 ]; then
    dpkg --purge pellorin-xp >"$work/purge.log" 2>&1 || { echo "purge failed:"; cat "$work/purge.log"; }
  fi
  # what purge must have removed, and files the programs made beside the package's (none existed
  # before the test: it skips otherwise), never left for the next run
  [ -e /var/lib/pellorin-xp ] && rm -rf /var/lib/pellorin-xp
  [ -e /opt/pellorin-xp ] && rm -rf /opt/pellorin-xp
  getent group pellorin >/dev/null && groupdel pellorin >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
mode_of() { stat -c '%a %U %G' "$1" 2>/dev/null; }

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; exit 1; }
debs=("$work"/pkg/*.deb)
[ -f "${debs[0]}" ] || { echo "FAIL: no package made" >&2; exit 1; }

installed=1
if ! dpkg -i "${debs[0]}" >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  exit 1
fi

# The group and the site folder.
getent group pellorin >/dev/null || fail "no group pellorin"
site=/var/lib/pellorin-xp
for dir in "$site" "$site/User" "$site/Network"; do
  [ "$(mode_of "$dir")" = "2775 root pellorin" ] || fail "$dir is $(mode_of "$dir"), not 2775 root pellorin"
done
[ "$(stat -c %U /opt/pellorin-xp/Bin)" = root ] || fail "the program folder is not root's"

# The administrator (root) sets the Administrator password: the list is shared by the group.
cd /opt/pellorin-xp/Bin || exit 1
printf 'Admin1\nAdmin1\n' | ./pellorin-cli users reset-admin >"$work/reset.log" 2>&1 || fail "root's reset-admin: $(cat "$work/reset.log")"
[ "$(mode_of "$site/userlist.pwd")" = "660 root pellorin" ] || fail "userlist.pwd is $(mode_of "$site/userlist.pwd")"

# A second account of the group.
useradd --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin --gid pellorin "$account" \
  || { fail "cannot create the account $account"; exit 1; }
as_tech() { runuser -u "$account" -- env -u PELLORIN_DATA_DIR "$@"; }

# It uses the configurator's files: the settings are made for the group, a configuration of the
# site is changed with the Administrator's password, and keeps its mode.
as_tech ./pellorin-cli layout >"$work/layout.txt" 2>&1 || fail "layout as $account: $(cat "$work/layout.txt")"
grep -q "DataFolder: $site/" "$work/layout.txt" || fail "the data folder is not the site folder: $(cat "$work/layout.txt")"
settings_mode=$(stat -c '%a %G' "$site/Pellorin XP.spf" 2>/dev/null)
[[ $settings_mode == 66?" pellorin" ]] || fail "the settings are $settings_mode, not group-writable"
cp "/opt/pellorin-xp/Templates/Standard/Nemorak 3 03.20.stf" "$site/User/Valve.kct"
chgrp pellorin "$site/User/Valve.kct" && chmod 0664 "$site/User/Valve.kct"
as_tech ./pellorin-cli set "$site/User/Valve.kct" TAG_NO=FV-7 >"$work/set0.txt" 2>&1
[ $? -eq 5 ] || fail "set without a user was not refused: $(cat "$work/set0.txt")"
printf 'Admin1\n' | as_tech ./pellorin-cli set "$site/User/Valve.kct" TAG_NO=FV-7 --user Administrator --password-fd 0 \
  >"$work/set1.txt" 2>&1 || fail "set as Administrator: $(cat "$work/set1.txt")"
grep -q 'FV-7' "$site/User/Valve.kct" || fail "the configuration was not changed"
[ "$(stat -c '%a %G' "$site/User/Valve.kct")" = "664 pellorin" ] || fail "Valve.kct is $(stat -c '%a %G' "$site/User/Valve.kct")"

# It is refused a reset of the Administrator without the current password; the list stays.
before=$(md5sum <"$site/userlist.pwd")
printf 'guess\nMine1\nMine1\n' | as_tech ./pellorin-cli users reset-admin >"$work/reset2.txt" 2>&1
status=$?
[ $status -eq 5 ] || fail "a member's reset-admin ended with $status: $(cat "$work/reset2.txt")"
grep -q 'root, the owner of the site folder' "$work/reset2.txt" || fail "the refusal does not say who may: $(cat "$work/reset2.txt")"
[ "$(md5sum <"$site/userlist.pwd")" = "$before" ] || fail "the user list changed"

# A link planted in the site folder is not written through, even to a file anyone may write.
cp "/opt/pellorin-xp/Templates/Standard/Nemorak 3 03.20.stf" "$work/victim.kct" && chmod 0666 "$work/victim.kct"
victim=$(md5sum <"$work/victim.kct")
ln -sf "$work/victim.kct" "$site/User/Planted.kct"
printf 'Admin1\n' | as_tech ./pellorin-cli set "$site/User/Planted.kct" TAG_NO=FV-8 --user Administrator --password-fd 0 \
  >"$work/set2.txt" 2>&1 && fail "a set through a planted link went through"
grep -q 'symbolic link in the shared site folder' "$work/set2.txt" || fail "the refusal: $(cat "$work/set2.txt")"
[ "$(md5sum <"$work/victim.kct")" = "$victim" ] || fail "the link's target was written"

cd / || exit 1
userdel "$account" >/dev/null 2>&1 || fail "cannot remove the account $account"
if dpkg --purge pellorin-xp >"$work/purge.log" 2>&1; then
  installed=0
  [ -e "$site" ] && fail "purge left $site"
  [ -e /opt/pellorin-xp ] && fail "the programs wrote into the program folder: $(find /opt/pellorin-xp -type f | head -3)"
  getent group pellorin >/dev/null && fail "purge left the group pellorin"
else
  fail "purge failed: $(cat "$work/purge.log")"
fi
if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "the package installs, serves a second account of its group and purges cleanly"
