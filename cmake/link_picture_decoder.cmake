# Links the decoder's objects and the picture library into one object whose calls into SDL go
# straight to the functions that do the work. SDL's static library sends every public function
# through one table of all of them, so a call by the public name would link all of SDL, its
# video and sound drivers and the sixty libraries they load; the function behind each public
# name is NAME_REAL, and a call to it links only what it uses.
# Also redirected: the picture library's only call that would link SDL's renderer (it makes
# textures, which sprconv never asks for), and its creation of libpng's reader, which then
# reports to the decoder instead of printing on standard error.
# Usage: cmake -DLINKER=ld -DNM=nm -DOBJCOPY=objcopy -DOBJECTS=a.o;b.o -DARCHIVE=libSDL2_image.a
#          -DOUTPUT=decoder.o -P link_picture_decoder.cmake
set(combined ${OUTPUT}.combined.o)
set(renames ${OUTPUT}.renames)
execute_process(COMMAND ${LINKER} -r -o ${combined} ${OBJECTS} ${ARCHIVE} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${NM} -u ${combined} OUTPUT_VARIABLE undefined COMMAND_ERROR_IS_FATAL ANY)

string(REGEX MATCHALL "SDL_[A-Za-z0-9_]+" sdl_calls "${undefined}")
list(REMOVE_DUPLICATES sdl_calls)
set(lines "")
foreach(name IN LISTS sdl_calls)
  if(name STREQUAL "SDL_CreateTextureFromSurface")
    string(APPEND lines "${name} DecoderHasNoRenderer\n")
  elseif(NOT name MATCHES "_REAL$")
    string(APPEND lines "${name} ${name}_REAL\n")
  endif()
endforeach()
string(APPEND lines "png_create_read_struct DecoderCreatePngReader\n")
file(WRITE ${renames} "${lines}")
execute_process(COMMAND ${OBJCOPY} --redefine-syms=${renames} ${combined} ${OUTPUT}
                COMMAND_ERROR_IS_FATAL ANY)
