#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need.
# Idempotent: quiet and quick when everything is already present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  lld  # links faster than the GNU linker
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  libgrpc++-dev protobuf-compiler-grpc libprotobuf-dev protobuf-compiler
  libsqlite3-dev libzip-dev
  libmimalloc-dev  # the allocator of every program and test binary
  libfreexl-dev  # old binary .xls tank-table workbooks
  qt6-image-formats-plugins  # TIFF image variants of the older pages
  libgif-dev  # GIF image variants of the older pages (Qt reads GIF but cannot write it)
  sqlite3  # run-demo fills the demo's configuration database
  qt6-multimedia-dev qt6-serialport-dev libmodbus-dev libsdl2-dev
  qt6-webengine-dev  # the web browser element's browser view
  libgtest-dev libgmock-dev libbenchmark-dev
  libpugixml-dev  # the reference beside the page reader and writer in bench/, nothing else
  fonts-dejavu-core fonts-liberation fontconfig
  locales tzdata
  python3  # the include layer check
  xvfb x11-utils  # the operator suite's runs on a real X display, and its screenshots of top-level windows
  dbus-daemon  # the operator suite's own system bus, on which a stand-in answers the power-off
  clang libclang-rt-14-dev  # the fuzz harnesses (libFuzzer) and the sanitizer builds
  llvm-14  # llvm-cxxfilt: the unreached-code check demangles clang's names
  libx11-dev libxcb1-dev  # finding and raising the program's own window on an X11 session
  clang-format-14  # the format check
  poppler-utils  # pdftotext: the printing tests read back the PDF they print
  openssl  # the IO link's TLS test makes its CAs and certificates
  libfaketime  # the stop tests of the chat client and the IO link run again under a moved clock, as the operator runs move it
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libgstrtspserver-1.0-dev libgstreamer1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good  # camera pictures (FFmpeg) and their loopback RTSP test server
)

# One query for the whole list (one per package took seconds at every start
# of the demo and the tests); a package dpkg does not know is not printed.
declare -A installed=()
while read -r name status; do
  [ "$status" != "install ok installed" ] || installed["$name"]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2> /dev/null || true)
missing=()
for p in "${PACKAGES[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
de_locale() { locale -a 2> /dev/null | grep -i '^de_DE\.utf-\?8$' > /dev/null; }
# Everything present: done at once.
if [ ${#missing[@]} -eq 0 ] && de_locale; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Text-form tests run under de_DE.UTF-8 as well as C.
if ! de_locale; then
  echo "install-deps: generating de_DE.UTF-8"
  if [ -f /etc/locale.gen ] && grep -q '^# *de_DE.UTF-8 UTF-8' /etc/locale.gen; then
    $SUDO sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >/dev/null
fi
