# The layers of DESIGN.md, enforced by the compiler. No target has the source root on its include
# path: each one gets a folder of its own under the build tree holding links to just the folders it
# may use, so an include keeps its one spelling ("platform/core/World.h") and an include from a
# layer the target may not use fails to compile.
#
#   skykin_layer_root(<target> <PUBLIC|PRIVATE|INTERFACE> <entry>...)
#
# An entry is a folder of the source tree ("platform", "tests/platform"), seen under the same
# name, or NAME=FOLDER to see it under another name ("support=tests/support").
function(skykin_layer_root target scope)
  set(root "${PROJECT_BINARY_DIR}/layers/${target}")
  file(MAKE_DIRECTORY "${root}")
  set(wanted "")
  foreach(entry IN LISTS ARGN)
    if(entry MATCHES "^([^=]+)=(.+)$")
      set(name "${CMAKE_MATCH_1}")
      set(folder "${CMAKE_MATCH_2}")
    else()
      set(name "${entry}")
      set(folder "${entry}")
    endif()
    if(NOT IS_DIRECTORY "${PROJECT_SOURCE_DIR}/${folder}")
      message(FATAL_ERROR "skykin_layer_root(${target}): ${folder} is not a folder of the source tree")
    endif()
    set(link "${root}/${name}")
    list(APPEND wanted "${link}")
    get_filename_component(parent "${link}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    # Only ever a link is removed here (never what it points to): a stale one would let a
    # dropped folder's includes compile on.
    if(IS_SYMLINK "${link}")
      file(REMOVE "${link}")
    endif()
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${link}" SYMBOLIC)
  endforeach()
  # Links of entries dropped since the last configure go too.
  file(GLOB_RECURSE present LIST_DIRECTORIES true "${root}/*")
  foreach(path IN LISTS present)
    if(IS_SYMLINK "${path}" AND NOT path IN_LIST wanted)
      file(REMOVE "${path}")
    endif()
  endforeach()
  target_include_directories(${target} ${scope} "${root}")
endfunction()
