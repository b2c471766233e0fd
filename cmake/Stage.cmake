# Stages the runtime folder build/run/engine from resources/engine, the version file and the
# built-in fonts from Debian's fonts-umeplus and fonts-mplus.
set(ORVEX_RUN_DIR ${CMAKE_BINARY_DIR}/run)
set(ORVEX_STAGE_ENGINE ${ORVEX_RUN_DIR}/engine)

set(ORVEX_UMEPLUS /usr/share/fonts/truetype/umeplus/umeplus-p-gothic.ttf)
set(ORVEX_MPLUS_DIR /usr/share/fonts/opentype/mplus)
# Engine weight name -> Debian file weight
set(ORVEX_MPLUS_WEIGHTS thin:Thin light:Light regular:Regular medium:Medium bold:Bold heavy:ExtraBold black:Black)

set(stage_commands
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVEX_STAGE_ENGINE}/fonts/mplus
  COMMAND ${CMAKE_COMMAND} -DOUT=${ORVEX_STAGE_ENGINE}/OrvexVersion -P ${CMAKE_SOURCE_DIR}/cmake/WriteVersion.cmake
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ORVEX_UMEPLUS} ${ORVEX_STAGE_ENGINE}/fonts/umeplus-p-gothic.ttf)
if(EXISTS ${CMAKE_SOURCE_DIR}/resources/engine)
  list(APPEND stage_commands COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/resources/engine ${ORVEX_STAGE_ENGINE})
endif()
foreach(pair ${ORVEX_MPLUS_WEIGHTS})
  string(REPLACE ":" ";" parts ${pair})
  list(GET parts 0 ours)
  list(GET parts 1 theirs)
  list(APPEND stage_commands COMMAND ${CMAKE_COMMAND} -E copy_if_different
    ${ORVEX_MPLUS_DIR}/Mplus1-${theirs}.otf ${ORVEX_STAGE_ENGINE}/fonts/mplus/mplus-1p-${ours}.ttf)
endforeach()

add_custom_target(stage ALL ${stage_commands}
  COMMENT "Staging the runtime folder ${ORVEX_STAGE_ENGINE}" VERBATIM)
