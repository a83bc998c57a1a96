# Writes the --help of each subcommand that a program's --help lists as a help2man include
# section, so that its manual page holds every option of every subcommand with no copy kept by
# hand:   cmake -DPROGRAM=... -DOUTPUT=... -P subcommand_help.cmake
include(${CMAKE_CURRENT_LIST_DIR}/subcommands.cmake)

subcommands_of(subcommands)
set(text "[SUBCOMMANDS]\n")
foreach(subcommand IN LISTS subcommands)
  help_of(${subcommand} help)
  # roff takes a backslash as an escape and a leading dot or quote as a request.
  string(REPLACE "\\" "\\e" help "${help}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
  string(APPEND text ".SS ${subcommand}\n.nf\n${help}.fi\n")
endforeach()
file(WRITE ${OUTPUT} "${text}")
