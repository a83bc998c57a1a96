# Writes the --help of each subcommand that a program's --help lists as a help2man include
# section, so that its manual page holds every option of every subcommand with no copy kept by
# hand:   cmake -DPROGRAM=... -DOUTPUT=... -P subcommand_help.cmake
function(help_of arguments result)
  execute_process(COMMAND ${PROGRAM} ${arguments} --help OUTPUT_VARIABLE help
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${arguments} --help failed")
  endif()
  # The usage lines name the program as it was started: by its name alone, as a user runs it.
  get_filename_component(name ${PROGRAM} NAME)
  string(REPLACE "${PROGRAM}" "${name}" help "${help}")
  set(${result} "${help}" PARENT_SCOPE)
endfunction()

help_of("" overview)
string(REGEX MATCH "\nSubcommands:\n(.*)" listing "${overview}")
string(REGEX MATCHALL "\n  [a-z][a-z0-9_-]*" subcommands "\n${CMAKE_MATCH_1}")
list(TRANSFORM subcommands STRIP)
if(NOT subcommands)
  message(FATAL_ERROR "${PROGRAM} --help lists no subcommands")
endif()

set(text "[SUBCOMMANDS]\n")
foreach(subcommand IN LISTS subcommands)
  help_of(${subcommand} help)
  # roff takes a backslash as an escape and a leading dot or quote as a request.
  string(REPLACE "\\" "\\e" help "${help}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
  string(APPEND text ".SS ${subcommand}\n.nf\n${help}.fi\n")
endforeach()
file(WRITE ${OUTPUT} "${text}")
