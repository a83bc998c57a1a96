# The 8x8 font is kept as readable text and compiled in as a generated source.
function(sprcut_font_source output_variable)
  set(font_text ${CMAKE_SOURCE_DIR}/assets/font8x8.txt)
  set(font_cpp ${CMAKE_BINARY_DIR}/generated/font8x8_data.cpp)
  add_custom_command(
    OUTPUT ${font_cpp}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${font_text} -DOUTPUT=${font_cpp}
            -P ${CMAKE_SOURCE_DIR}/cmake/font_to_cpp.cmake
    DEPENDS ${font_text} ${CMAKE_SOURCE_DIR}/cmake/font_to_cpp.cmake
    COMMENT "Compiling the 8x8 font")
  set(${output_variable} ${font_cpp} PARENT_SCOPE)
endfunction()
