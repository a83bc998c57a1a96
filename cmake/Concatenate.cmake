# cmake -DOUTPUT=FILE -P Concatenate.cmake INPUT...: writes the INPUTs one after the other to FILE.
file(WRITE ${OUTPUT} "")
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(argument RANGE 4 ${last})
  file(READ ${CMAKE_ARGV${argument}} text)
  file(APPEND ${OUTPUT} "${text}")
endforeach()
