# The sanitizer runtime's defaults (leak suppressions for system libraries, UBSan halting) as a
# target whose source is compiled into each program that links it. In a -DORVEX_SANITIZE=ON build
# every program that links the engine gets them; the tests built under AddressSanitizer alone
# link it themselves.
find_path(ORVEX_DRI_DIR swrast_dri.so
  PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri /usr/lib64/dri /usr/lib/dri NO_DEFAULT_PATH)
if(NOT ORVEX_DRI_DIR)
  set(ORVEX_DRI_DIR /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri)
endif()
add_library(orvex_sanitizer_defaults INTERFACE)
target_sources(orvex_sanitizer_defaults INTERFACE ${CMAKE_CURRENT_LIST_DIR}/SanitizerDefaults.cpp)
target_compile_definitions(orvex_sanitizer_defaults INTERFACE ORVEX_DRI_DIR="${ORVEX_DRI_DIR}")
