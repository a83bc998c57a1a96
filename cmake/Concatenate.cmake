# cmake -DOUTPUT=FILE [-DFIRST_LINE=TEXT] -P Concatenate.cmake INPUT...: writes TEXT as a line of
# its own, then the INPUTs one after the other, to FILE.
if(DEFINED FIRST_LINE)
  file(WRITE ${OUTPUT} "${FIRST_LINE}\n")
else()
  file(WRITE ${OUTPUT} "")
endif()
# The INPUTs follow this script's own name, which follows -P.
set(inputs_begin 0)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(argument RANGE 1 ${last})
  if(inputs_begin GREATER 0 AND argument GREATER_EQUAL inputs_begin)
    file(READ ${CMAKE_ARGV${argument}} text)
    file(APPEND ${OUTPUT} "${text}")
  elseif(CMAKE_ARGV${argument} STREQUAL "-P")
    math(EXPR inputs_begin "${argument} + 2")
  endif()
endforeach()
