# Layers as libraries, each reachable only from above: a layer's headers are seen as
# "<folder>/<name>.h" through an include folder of its own, made of links to its top-level
# headers, which only the layers linked to it get. An include against the layering then fails
# to build. Headers in subfolders (platform/posix/...) stay private to their layer.
#
# Where links cannot be made (a Windows host without the right), every layer falls back to the
# source tree's root: the program builds the same, without the check.

set(QUERNEL_LAYER_ROOT ${CMAKE_BINARY_DIR}/layers)

function(quernel_layer target)
  set(folder_name ${ARGV1})
  if(NOT folder_name)
    get_filename_component(folder_name ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  endif()
  set(public_root ${QUERNEL_LAYER_ROOT}/${target}/public)
  set(private_root ${QUERNEL_LAYER_ROOT}/${target}/private)
  file(MAKE_DIRECTORY ${public_root}/${folder_name} ${private_root})
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(linked TRUE)
  foreach(header IN LISTS headers)
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${public_root}/${folder_name}/${name} RESULT result SYMBOLIC)
    if(NOT result EQUAL 0)
      set(linked FALSE)
    endif()
  endforeach()
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${private_root}/${folder_name} RESULT result
       SYMBOLIC)
  if(NOT result EQUAL 0)
    set(linked FALSE)
  endif()
  if(linked)
    target_include_directories(${target} PUBLIC ${public_root} PRIVATE ${private_root})
  else()
    message(STATUS "${target}: no links here, the layering is not checked")
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  endif()
  target_link_libraries(${target} PUBLIC quernel_options)
endfunction()
