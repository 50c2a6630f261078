#!/usr/bin/env bash
# Installs the Debian packages Korvinta needs to build, run and test.
# Idempotent: apt-get runs only when something is missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev libsdl2-mixer-dev libpng-dev zlib1g-dev libx11-dev libxext-dev
  libgtest-dev libbenchmark-dev
  fonts-wqy-microhei
  xvfb xauth xdotool x11-utils openbox trayer imagemagick gdb
  # The e2e tests ask the X server who owns the tray and ping the program.
  libx11-protocol-perl
  # A tiling window manager, and requests to window managers (maximise).
  i3-wm wmctrl
  # A Wayland session beside X (weston headless with XWayland, Qt's Wayland
  # plugin), a private session bus for the tests, and dbus-launch, which a
  # program asking for a missing session bus would autolaunch.
  weston xwayland qt6-wayland dbus-daemon dbus-x11
  # File systems on loop images for the settings file's power-cut and
  # coarse-timestamp tests (mkfs.ext2/ext4 come with e2fsprogs).
  xfsprogs e2fsprogs
  # The number tests run under a decimal-comma locale, as on a German desktop.
  locales
  # The Debian package: cpack's dependency list (dpkg-shlibdeps, file), the
  # checks of the package and its desktop files, and the menu-entry start of
  # the installed program in its e2e test (gio).
  dpkg-dev file lintian desktop-file-utils appstream libglib2.0-bin
)

# A StatusNotifierItem watcher and host for the tray test on such a host; the
# test is skipped where they cannot be installed.
optional=(haskell-status-notifier-item-utils haskell-gtk-sni-tray-utils)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
missing_optional=()
for p in "${optional[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing_optional+=("$p")
done

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
if [ ${#missing[@]} -gt 0 ] || [ ${#missing_optional[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
  if [ ${#missing_optional[@]} -gt 0 ]; then
    echo "Installing: ${missing_optional[*]}"
    "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing_optional[@]}" ||
      echo "Could not install ${missing_optional[*]}: the StatusNotifierItem tray test will be skipped"
  fi
fi

if ! locale -a 2>/dev/null | grep -qx 'de_DE.utf8'; then
  echo "Generating the de_DE.UTF-8 locale"
  grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen
fi
