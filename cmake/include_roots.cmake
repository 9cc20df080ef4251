# Each library of ours sees only the folders of what it links. Sources
# include headers by their place in the tree ("engine/delay_line.h"), so a
# library's headers are offered through an include folder of its own in the
# build tree, holding links to just its source folders (or files); a target
# that links the library gets that folder, and nothing else of the tree. An
# include of a folder a target does not link fails to compile.
function(vexmora_public_folders target)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  # A link left from a library's earlier make-up (a folder or file it no
  # longer offers, or a whole folder of which it now offers a few files)
  # would still let its users include what it holds: it goes.
  file(GLOB_RECURSE present LIST_DIRECTORIES true RELATIVE ${root} ${root}/*)
  foreach(entry ${present})
    if(IS_SYMLINK ${root}/${entry} AND NOT entry IN_LIST ARGN)
      file(REMOVE ${root}/${entry})
    endif()
  endforeach()
  foreach(item ${ARGN})
    get_filename_component(parent ${root}/${item} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT EXISTS ${root}/${item})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${item} ${root}/${item} SYMBOLIC)
    endif()
  endforeach()
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
