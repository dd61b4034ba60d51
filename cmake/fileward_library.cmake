# SPDX-License-Identifier: MIT
# fileward_library(<name> SOURCES <file>... [PUBLIC <target>...] [PRIVATE <target>...]): a static
# library of the project's own sources, set up as every one of them is: C++20 for it and its
# users, the root of the tree as the include directory it hands on (callers include
# "btree/btree.h", "platform/kernel/dos.h", ...), linked with the PUBLIC and PRIVATE targets, and
# with the project's warnings privately, so that users of the library are not forced to take them.
function(fileward_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;PUBLIC;PRIVATE")
  add_library(${name} STATIC ${arg_SOURCES})
  target_compile_features(${name} PUBLIC cxx_std_20)
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
  target_link_libraries(${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE} fileward_warnings)
endfunction()
