#!/usr/bin/env bash
# Installs the Debian 12 packages the suite needs to build, run and test.
# apt-get runs only when a package is missing, so repeated runs are quick.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git ccache
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-charts-dev
  libqt6opengl6-dev libgl-dev
  libxlsxwriter-dev libsodium-dev libmodbus-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # the valve history: Qt SQL's SQLite and PostgreSQL drivers; the tests start a private PostgreSQL
  libqt6sql6-sqlite libqt6sql6-psql postgresql
  unzip xvfb xauth locales poppler-utils fonts-liberation
  dpkg-dev fakeroot file desktop-file-utils
  # scripts/fuzz.sh only: clang with libFuzzer and the sanitizer runtimes, the symbolizer
  clang libclang-rt-14-dev llvm
)

# tools/ui_walkthrough.sh drives the programs on a virtual display with a window manager:
# "install-deps.sh --walkthrough" adds what it needs.
if [ "${1:-}" = "--walkthrough" ]; then
  packages+=(openbox xdotool imagemagick x11-utils)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update
  "${sudo_cmd[@]}" apt-get install -y "${missing[@]}"
fi

# The tests run a second time under a decimal-comma locale; generate it once.
comma_locale=de_DE.UTF-8
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "Generating the locale ${comma_locale}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" sed -i "s/^# *\(${comma_locale} UTF-8\)/\1/" /etc/locale.gen
  if ! grep -q "^${comma_locale} UTF-8" /etc/locale.gen; then
    echo "${comma_locale} UTF-8" | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${sudo_cmd[@]}" locale-gen
fi
