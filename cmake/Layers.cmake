# Each layer of src/ is seen only through an include folder of its own that holds nothing but a
# link named after the layer. A library gets its layer's folder; what it links brings the folders
# of the layers below, so an include that reaches up does not compile.
function(sprcut_layer target layer)
  set(folder ${CMAKE_BINARY_DIR}/include/${layer})
  file(MAKE_DIRECTORY ${folder})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${layer} ${folder}/${layer} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${folder})
endfunction()

# The picture files' byte layouts alone, for the converter, which must not see the loaders.
function(sprcut_picture_layouts_library)
  set(folder ${CMAKE_BINARY_DIR}/include/layouts)
  file(MAKE_DIRECTORY ${folder}/formats)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/formats/picture_layouts.h
       ${folder}/formats/picture_layouts.h SYMBOLIC)
  add_library(picture_layouts INTERFACE)
  target_include_directories(picture_layouts INTERFACE ${folder})
  target_link_libraries(picture_layouts INTERFACE platform)
endfunction()
