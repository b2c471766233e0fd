# The system libraries the engine links, from Debian's -dev packages; used by the engine's own
# build and by the installed package.
include_guard(GLOBAL)
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

set(ORVEX_PKG_MODULES
  sdl2 epoxy zlib libpng libturbojpeg libopenjp2 libwebp libwebpmux libtiff-4
  ogg vorbis vorbisenc vorbisfile
  libavformat libavcodec libswresample libavutil
  fluidsynth libcurl freetype2 fontconfig gtk+-3.0 x11)
pkg_check_modules(ORVEX_DEPS REQUIRED IMPORTED_TARGET ${ORVEX_PKG_MODULES})
find_library(GIF_LIBRARY gif REQUIRED)
find_path(GIF_INCLUDE_DIR gif_lib.h REQUIRED)
find_package(Boost REQUIRED)
# Only the OpenCV modules the engine uses: scaling, the webcam and the marker detector.
find_package(OpenCV REQUIRED COMPONENTS core imgproc videoio imgcodecs aruco)
set(ORVEX_OPENCV_LIBS opencv_core opencv_imgproc opencv_videoio opencv_imgcodecs opencv_aruco)
