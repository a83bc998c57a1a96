# The manual pages, made by help2man from each program's --help, with the sections --help has no
# place for in tools/man/NAME.h2m; compressed, as Debian keeps them.
find_program(HELP2MAN help2man REQUIRED)
set(SPRCUT_MANUALS "")

# sprcut_manual(TARGET DESCRIPTION [EXTRA_INCLUDE FILE] [EXTRA_DEPENDS ...])
function(sprcut_manual target description)
  cmake_parse_arguments(PARSE_ARGV 2 manual "" "EXTRA_INCLUDE" "EXTRA_DEPENDS")
  set(page ${CMAKE_BINARY_DIR}/man/${target}.1)
  set(compressed ${page}.gz)
  set(include ${CMAKE_SOURCE_DIR}/tools/man/${target}.h2m)
  set(options --no-info --section=1 --name=${description} --include=${include}
              --version-string=${PROJECT_VERSION})
  if(manual_EXTRA_INCLUDE)
    list(APPEND options --include=${manual_EXTRA_INCLUDE})
  endif()
  add_custom_command(
    OUTPUT ${page} ${compressed}
    COMMAND ${HELP2MAN} ${options} --output=${page} $<TARGET_FILE:${target}>
    COMMAND gzip -9nkf ${page}
    DEPENDS ${target} ${include} ${manual_EXTRA_DEPENDS}
    COMMENT "Writing the manual page ${target}(1)"
    VERBATIM)
  set(SPRCUT_MANUALS ${SPRCUT_MANUALS} ${compressed} PARENT_SCOPE)
endfunction()

set(sprconv_subcommands ${CMAKE_BINARY_DIR}/man/sprconv-subcommands.h2m)
add_custom_command(
  OUTPUT ${sprconv_subcommands}
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:sprconv>
          -DOUTPUT=${sprconv_subcommands}
          -P ${CMAKE_SOURCE_DIR}/cmake/subcommand_help.cmake
  DEPENDS sprconv ${CMAKE_SOURCE_DIR}/cmake/subcommand_help.cmake
          ${CMAKE_SOURCE_DIR}/cmake/subcommands.cmake
  VERBATIM)

sprcut_manual(sprcut "cut sprites out of 320 x 200, 256-colour pictures")
sprcut_manual(pixra "split an SCI picture into a palette file and a screen image file")
sprcut_manual(sprconv "pictures of today's formats into the cutter's files, sprites out"
              EXTRA_INCLUDE ${sprconv_subcommands} EXTRA_DEPENDS ${sprconv_subcommands})
sprcut_manual(make_demo "lay out an installation of the sprite cutter")
add_custom_target(manuals ALL DEPENDS ${SPRCUT_MANUALS})

# sprconv's bash completion, from the same --help texts.
set(SPRCUT_BASH_COMPLETION ${CMAKE_BINARY_DIR}/completion/sprconv)
add_custom_command(
  OUTPUT ${SPRCUT_BASH_COMPLETION}
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:sprconv> -DOUTPUT=${SPRCUT_BASH_COMPLETION}
          -P ${CMAKE_SOURCE_DIR}/cmake/bash_completion.cmake
  DEPENDS sprconv ${CMAKE_SOURCE_DIR}/cmake/bash_completion.cmake
          ${CMAKE_SOURCE_DIR}/cmake/subcommands.cmake
  COMMENT "Writing the bash completion of sprconv"
  VERBATIM)
add_custom_target(bash_completion ALL DEPENDS ${SPRCUT_BASH_COMPLETION})
