# Include roots in the build tree, one per target: a target sees the headers of the targets it
# links and nothing beside them, so an include that crosses a wall fails to build instead of
# waiting for review. Sources keep including by their path from the top ("engine/core/node.h").

# A root that shows the whole of a top-level folder (game, app, tests, ...): a link to it.
function(hr_folder_include_root var folder)
  set(root ${PROJECT_BINARY_DIR}/include/${folder})
  if(NOT IS_SYMLINK ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  set(${var} ${root} PARENT_SCOPE)
endfunction()

# Two roots for an engine room: the public one links every header of engine/<room>/ except those
# under internal/, which only the private root shows (to the room's own sources). Made again at
# every configure so a moved header leaves no stale link; the glob re-runs configure when the
# room's headers change.
function(hr_room_include_roots public_var private_var room)
  set(public_root ${PROJECT_BINARY_DIR}/include/engine_${room})
  set(private_root ${PROJECT_BINARY_DIR}/include/engine_${room}_internal)
  file(REMOVE_RECURSE ${public_root} ${private_root})
  file(MAKE_DIRECTORY ${public_root})
  file(GLOB_RECURSE headers RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/engine/${room}/*.h)
  foreach(header ${headers})
    if(header MATCHES "^engine/${room}/internal/")
      set(link ${private_root}/${header})
    else()
      set(link ${public_root}/${header})
    endif()
    get_filename_component(link_dir ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${link_dir})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${header} ${link} SYMBOLIC)
  endforeach()
  set(${public_var} ${public_root} PARENT_SCOPE)
  if(EXISTS ${private_root}/engine)
    set(${private_var} ${private_root} PARENT_SCOPE)
  else()
    file(REMOVE_RECURSE ${private_root})
    set(${private_var} "" PARENT_SCOPE)
  endif()
endfunction()
