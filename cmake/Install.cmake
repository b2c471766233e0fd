# Install rules and the exported package: find_package(Orvex), then link Orvex::orvex and stage
# the program's runtime folder with orvex_add_runtime(<target>).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ORVEX_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Orvex)
set(ORVEX_INSTALL_RESOURCEDIR ${CMAKE_INSTALL_DATADIR}/orvex/engine)

install(TARGETS orvex EXPORT OrvexTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/engine/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvex/engine
  FILES_MATCHING PATTERN "*.hpp" PATTERN "*.h")
# The engine's runtime resources; the game's data stays with the game.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/engine/ DESTINATION ${ORVEX_INSTALL_RESOURCEDIR}
  PATTERN "data" EXCLUDE)
install(TARGETS kinect10 LIBRARY DESTINATION ${ORVEX_INSTALL_RESOURCEDIR}/dll)
install(EXPORT OrvexTargets NAMESPACE Orvex:: DESTINATION ${ORVEX_INSTALL_CMAKEDIR})

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/OrvexConfig.cmake.in
  ${PROJECT_BINARY_DIR}/OrvexConfig.cmake
  INSTALL_DESTINATION ${ORVEX_INSTALL_CMAKEDIR}
  PATH_VARS ORVEX_INSTALL_RESOURCEDIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/OrvexConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/OrvexConfig.cmake ${PROJECT_BINARY_DIR}/OrvexConfigVersion.cmake
  ${PROJECT_SOURCE_DIR}/cmake/OrvexRuntime.cmake ${PROJECT_SOURCE_DIR}/cmake/WriteVersion.cmake
  ${PROJECT_SOURCE_DIR}/cmake/OrvexDependencies.cmake
  DESTINATION ${ORVEX_INSTALL_CMAKEDIR})
