# What a program built with CLI11 says of itself, for the scripts that turn it into a manual page
# section and a shell completion. Expects PROGRAM, the program's path.

# The program's --help after the ARGUMENTS, with the program named as a user runs it.
function(help_of arguments result)
  execute_process(COMMAND ${PROGRAM} ${arguments} --help OUTPUT_VARIABLE help
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${arguments} --help failed")
  endif()
  get_filename_component(name ${PROGRAM} NAME)
  string(REPLACE "${PROGRAM}" "${name}" help "${help}")
  set(${result} "${help}" PARENT_SCOPE)
endfunction()

# The subcommands that the program's --help lists.
function(subcommands_of result)
  help_of("" overview)
  string(REGEX MATCH "\nSubcommands:\n(.*)" listing "${overview}")
  string(REGEX MATCHALL "\n  [a-z][a-z0-9_-]*" subcommands "\n${CMAKE_MATCH_1}")
  list(TRANSFORM subcommands STRIP)
  if(NOT subcommands)
    message(FATAL_ERROR "${PROGRAM} --help lists no subcommands")
  endif()
  set(${result} ${subcommands} PARENT_SCOPE)
endfunction()

# The options that a --help text lists, each at the start of its line.
function(options_in help result)
  string(REGEX MATCHALL "\n  (-[a-z],)?--[a-z][a-z0-9-]*" entries "\n${help}")
  set(options "")
  foreach(entry IN LISTS entries)
    string(REGEX MATCHALL "-?-[a-z][a-z0-9-]*" names "${entry}")
    list(APPEND options ${names})
  endforeach()
  set(${result} ${options} PARENT_SCOPE)
endfunction()
