# Compiles the text sources of the shipped resources into the tool that draws them, so that the
# tool runs from any folder. INPUTS is the list of files, OUTPUT the generated C++ source.
set(entries "")
foreach(input IN LISTS INPUTS)
  get_filename_component(name ${input} NAME)
  file(READ ${input} text)
  if(text MATCHES "\\)asset\"")
    message(FATAL_ERROR "${name}: holds the text )asset\" that ends the embedded string")
  endif()
  string(APPEND entries "      {\"${name}\", R\"asset(${text})asset\"},\n")
endforeach()
file(WRITE ${OUTPUT} "// Generated from the assets folder; edit those files instead.
#include \"assets.h\"

#include <map>
#include <stdexcept>
#include <string>

std::string_view AssetText(std::string_view name) {
  static const std::map<std::string_view, std::string_view> texts = {
${entries}  };
  const auto found = texts.find(name);
  if (found == texts.end()) throw std::runtime_error(\"no asset named \" + std::string(name));
  return found->second;
}
")
