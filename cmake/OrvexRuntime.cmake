# orvex_add_runtime(<target> [DATA <folder>]): stages the runtime folder "engine" beside the
# target's executable before the target is built: the engine's resources (shaders, splash,
# assets, fonts.conf), the version file "OrvexVersion" and the built-in fonts from Debian's
# fonts-umeplus and fonts-mplus. DATA copies a program's own folder into engine/data.
# Programs that share an output folder share one staging step. The engine's entry (its main) is
# linked into the program whatever the order of its libraries, so that a program defining main
# instead of void Main() fails to link rather than running without the engine.
include_guard(GLOBAL)

if(NOT ORVEX_RUNTIME_RESOURCE_DIR)
  set(ORVEX_RUNTIME_RESOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../resources/engine)
endif()
get_filename_component(ORVEX_RUNTIME_RESOURCE_DIR ${ORVEX_RUNTIME_RESOURCE_DIR} ABSOLUTE)
set_property(GLOBAL PROPERTY ORVEX_RUNTIME_RESOURCE_DIR ${ORVEX_RUNTIME_RESOURCE_DIR})
set_property(GLOBAL PROPERTY ORVEX_RUNTIME_VERSION_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/WriteVersion.cmake)

function(orvex_add_runtime target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DATA" "")
  get_property(resources GLOBAL PROPERTY ORVEX_RUNTIME_RESOURCE_DIR)
  get_property(version_script GLOBAL PROPERTY ORVEX_RUNTIME_VERSION_SCRIPT)
  if(NOT IS_DIRECTORY ${resources}/shaders)
    message(FATAL_ERROR "orvex_add_runtime: the engine's resources are missing: ${resources}")
  endif()

  set(umeplus /usr/share/fonts/truetype/umeplus/umeplus-p-gothic.ttf)
  set(mplus_dir /usr/share/fonts/opentype/mplus)
  # engine weight name:Debian file weight
  set(weights thin:Thin light:Light regular:Regular medium:Medium bold:Bold heavy:ExtraBold black:Black)
  if(NOT EXISTS ${umeplus} OR NOT EXISTS ${mplus_dir}/Mplus1-Regular.otf)
    message(FATAL_ERROR "orvex_add_runtime: the built-in fonts need the Debian packages fonts-umeplus and fonts-mplus")
  endif()

  get_target_property(dir ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT dir)
    set(dir ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set(engine ${dir}/engine)

  string(MD5 key "${engine}")
  string(SUBSTRING ${key} 0 12 key)
  set(stage orvex_runtime_${key})
  if(NOT TARGET ${stage})
    set(commands
      COMMAND ${CMAKE_COMMAND} -E make_directory ${engine}/fonts/mplus
      COMMAND ${CMAKE_COMMAND} -DOUT=${engine}/OrvexVersion -P ${version_script}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${umeplus} ${engine}/fonts/umeplus-p-gothic.ttf)
    # The engine's own resources, without the game data that the source tree keeps beside them.
    file(GLOB entries LIST_DIRECTORIES true ${resources}/*)
    foreach(entry ${entries})
      get_filename_component(name ${entry} NAME)
      if(name STREQUAL "data")
        continue()
      elseif(IS_DIRECTORY ${entry})
        list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_directory ${entry} ${engine}/${name})
      else()
        list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different ${entry} ${engine}/${name})
      endif()
    endforeach()
    foreach(pair ${weights})
      string(REPLACE ":" ";" parts ${pair})
      list(GET parts 0 ours)
      list(GET parts 1 theirs)
      list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different
        ${mplus_dir}/Mplus1-${theirs}.otf ${engine}/fonts/mplus/mplus-1p-${ours}.ttf)
    endforeach()
    # The Kinect runtime, when it is built in this project (an installed package ships it in
    # its resources' dll folder).
    if(TARGET kinect10)
      list(APPEND commands COMMAND ${CMAKE_COMMAND} -E make_directory ${engine}/dll
        COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:kinect10> ${engine}/dll/libkinect10.so)
    endif()
    add_custom_target(${stage} ${commands} COMMENT "Staging the runtime folder ${engine}" VERBATIM)
    if(TARGET kinect10)
      add_dependencies(${stage} kinect10)
    endif()
  endif()
  add_dependencies(${target} ${stage})
  target_link_options(${target} PRIVATE "LINKER:--undefined=orvex_entry_linked")

  if(arg_DATA)
    get_filename_component(data ${arg_DATA} ABSOLUTE)
    if(NOT IS_DIRECTORY ${data})
      message(FATAL_ERROR "orvex_add_runtime: no data folder ${data}")
    endif()
    add_custom_target(${target}_data
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${data} ${engine}/data
      COMMENT "Staging ${target}'s data into ${engine}/data" VERBATIM)
    add_dependencies(${target}_data ${stage})
    add_dependencies(${target} ${target}_data)
  endif()
endfunction()
