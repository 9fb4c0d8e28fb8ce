# The layers are held by the compiler, not by good manners: a target sees only
# its own headers and the public headers of the targets it links, so an
# include across a boundary the source map forbids does not build.
#
# Every header is included by its folder's name ("console/screen.h"). A layer
# lists the headers that are its contract; kradox_layer() puts a link to each
# (where links cannot be made, a header that includes it) in an include folder
# of its own in the build tree, under the layer's name, and gives that folder
# as the target's PUBLIC include directory. The folder's other headers go into a second folder
# that only the layer's own sources see, and, through kradox_layer_internals(),
# the tests and fuzzers that check the layer from inside.
#
# A new layer, in src/NAME/CMakeLists.txt:
#   add_library(kradox_NAME STATIC a.cpp b.cpp)
#   kradox_layer(kradox_NAME PUBLIC_HEADERS a.h)
#   target_link_libraries(kradox_NAME PUBLIC <the layers a.h includes> PRIVATE ...)

# Puts `header` of the current source folder at `dest`, as a link, or as a
# header that includes it.
function(_kradox_expose_header header dest)
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/${header})
  get_filename_component(dest_dir ${dest} DIRECTORY)
  file(MAKE_DIRECTORY ${dest_dir})
  if(IS_SYMLINK ${dest})
    file(READ_SYMLINK ${dest} current)
    if(current STREQUAL source)
      return()
    endif()
  endif()
  file(CREATE_LINK ${source} ${dest} RESULT failed SYMBOLIC)
  if(failed)
    # A header that includes the real one rather than a copy of it: the real
    # file is then the one the compiler meets however it is reached, so its
    # #pragma once holds, and nothing goes stale when it changes.
    if(IS_SYMLINK ${dest})
      file(REMOVE ${dest})
    endif()
    file(CONFIGURE OUTPUT ${dest} CONTENT "#include \"${source}\"\n")
  endif()
endfunction()

# kradox_layer(<target> PUBLIC_HEADERS <header>...)
# Gives <target>, defined in the current source folder, the include folders
# described above. Every header listed must exist in the folder; a header of
# the folder that is not listed is private. Reconfiguring drops the links of
# headers that are gone or have changed sides.
function(kradox_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PUBLIC_HEADERS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kradox_layer(${target}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  get_filename_component(layer ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${CMAKE_CURRENT_BINARY_DIR}/include)
  file(GLOB headers RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h)

  set(wanted)
  foreach(header ${arg_PUBLIC_HEADERS})
    if(NOT header IN_LIST headers)
      message(FATAL_ERROR "kradox_layer(${target}): no header ${header} in ${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
  endforeach()
  foreach(header ${headers})
    if(header IN_LIST arg_PUBLIC_HEADERS)
      set(dest ${root}/public/${layer}/${header})
    else()
      set(dest ${root}/private/${layer}/${header})
    endif()
    _kradox_expose_header(${header} ${dest})
    list(APPEND wanted ${dest})
  endforeach()

  file(GLOB_RECURSE present LIST_DIRECTORIES false ${root}/*)
  foreach(file ${present})
    if(NOT file IN_LIST wanted)
      file(REMOVE ${file})
    endif()
  endforeach()

  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}/public>
                             PRIVATE ${root}/private)
  set_property(TARGET ${target} PROPERTY KRADOX_PRIVATE_INCLUDE_DIR ${root}/private)
endfunction()

# kradox_layer_internals(<target> <layer target>)
# Lets <target> (a test program or a fuzzer of that layer) include the layer's
# private headers as well as its public ones.
function(kradox_layer_internals target layer_target)
  target_include_directories(${target} PRIVATE
                             $<TARGET_PROPERTY:${layer_target},KRADOX_PRIVATE_INCLUDE_DIR>)
  target_link_libraries(${target} PRIVATE ${layer_target})
endfunction()
