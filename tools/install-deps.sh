#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Orvex/HueDuel needs.
# Idempotent: only missing packages are installed, and the package lists are updated once.
set -euo pipefail

packages=(
  # toolchain and test tools
  build-essential cmake pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  clang clang-14 libclang-rt-14-dev
  # window, GPU, input
  libsdl2-dev libepoxy-dev libgl1-mesa-dri libegl-mesa0 libegl1 libgles2
  # images
  zlib1g-dev libpng-dev libturbojpeg0-dev libjpeg62-turbo-dev libopenjp2-7-dev libwebp-dev libgif-dev libtiff-dev
  libopencv-dev libopencv-contrib-dev
  # configuration
  libboost-dev
  # audio and media
  libogg-dev libvorbis-dev libmpg123-dev libmpg123-0
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev
  libfluidsynth-dev timgm6mb-soundfont
  # desktop services, network, fonts
  libcurl4-openssl-dev libfreetype-dev libfontconfig-dev libgtk-3-dev libx11-dev libxrender-dev libfreenect-dev
  fonts-umeplus fonts-mplus fonts-dejavu-core
  # headless runs and test fixtures
  xvfb xauth x11-utils xdotool xclip imagemagick ffmpeg mpg123 vorbis-tools curl openssl
  webp libopenjp2-tools
  # resource generators under tools/
  python3
  # benchmark-only comparisons
  libsfml-dev libimgui-dev libfftw3-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
