# Writes the bash completion of a program with subcommands from what its --help and each
# subcommand's --help list: the subcommand first, then its options, else file names.
#   cmake -DPROGRAM=... -DOUTPUT=... -P bash_completion.cmake
include(${CMAKE_CURRENT_LIST_DIR}/subcommands.cmake)

get_filename_component(name ${PROGRAM} NAME)
subcommands_of(subcommands)
help_of("" overview)
options_in("${overview}" top_options)
list(JOIN subcommands " " first_words)
list(JOIN top_options " " top_words)

set(cases "")
foreach(subcommand IN LISTS subcommands)
  help_of(${subcommand} help)
  options_in("${help}" options)
  list(JOIN options " " words)
  string(APPEND cases "    ${subcommand}) options='${words}' ;;\n")
endforeach()

file(WRITE ${OUTPUT} "# bash completion for ${name}
_${name}() {
  local current=\${COMP_WORDS[COMP_CWORD]} options=''
  if [ \"\$COMP_CWORD\" -eq 1 ]; then
    COMPREPLY=(\$(compgen -W '${first_words} ${top_words}' -- \"\$current\"))
    return
  fi
  case \${COMP_WORDS[1]} in
${cases}  esac
  if [[ \$current == -* ]]; then
    COMPREPLY=(\$(compgen -W \"\$options\" -- \"\$current\"))
  else
    COMPREPLY=(\$(compgen -f -- \"\$current\"))
  fi
}
complete -o filenames -F _${name} ${name}
")
