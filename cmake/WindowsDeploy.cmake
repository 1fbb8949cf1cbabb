# Run by `cmake --install` (cmake/Windows.cmake, quernel_windows_deploy): copies beside a Windows
# program the Qt and MinGW DLLs that it and its plugins load, found in their import tables (and
# theirs, in turn) with objdump, so that none is forgotten and none carried for nothing. Every
# other DLL they name is the system's.
#
# Set by the caller: QUERNEL_DEPLOY_FILES (the program and its plugins), QUERNEL_DEPLOY_DIRS (where
# the DLLs are looked for), QUERNEL_DEPLOY_DESTINATION (absolute), QUERNEL_OBJDUMP, QUERNEL_STRIP.

# Install scripts start with the old policies; this one is written for today's.
cmake_policy(PUSH)
cmake_policy(VERSION 3.25)

# The DLLs that are ours to carry: Qt's and the compiler's runtime.
set(quernel_ours "^(Qt6[A-Za-z]+|libstdc\\+\\+-6|libgcc_s_seh-1|libwinpthread-1)\\.dll$")

set(quernel_todo ${QUERNEL_DEPLOY_FILES})
set(quernel_seen)
set(quernel_dlls)
while(quernel_todo)
  list(POP_FRONT quernel_todo quernel_file)
  execute_process(COMMAND "${QUERNEL_OBJDUMP}" -p "${quernel_file}"
                  OUTPUT_VARIABLE quernel_out RESULT_VARIABLE quernel_rc)
  if(NOT quernel_rc EQUAL 0)
    message(FATAL_ERROR "objdump could not read ${quernel_file}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" quernel_names "${quernel_out}")
  foreach(quernel_name IN LISTS quernel_names)
    string(REGEX REPLACE "^DLL Name: " "" quernel_name "${quernel_name}")
    string(STRIP "${quernel_name}" quernel_name)
    if(NOT quernel_name MATCHES "${quernel_ours}" OR quernel_name IN_LIST quernel_seen)
      continue()
    endif()
    list(APPEND quernel_seen "${quernel_name}")
    set(quernel_path "")
    foreach(quernel_dir IN LISTS QUERNEL_DEPLOY_DIRS)
      if(EXISTS "${quernel_dir}/${quernel_name}")
        set(quernel_path "${quernel_dir}/${quernel_name}")
        break()
      endif()
    endforeach()
    if(NOT quernel_path)
      message(FATAL_ERROR "${quernel_name}, loaded by ${quernel_file}, is in none of: "
                          "${QUERNEL_DEPLOY_DIRS}")
    endif()
    list(APPEND quernel_dlls "${quernel_path}")
    list(APPEND quernel_todo "${quernel_path}")
  endforeach()
endwhile()

foreach(quernel_dll IN LISTS quernel_dlls)
  file(INSTALL DESTINATION "${QUERNEL_DEPLOY_DESTINATION}" TYPE SHARED_LIBRARY
       FILES "${quernel_dll}")
  if(CMAKE_INSTALL_DO_STRIP)
    get_filename_component(quernel_name "${quernel_dll}" NAME)
    execute_process(
      COMMAND "${QUERNEL_STRIP}" --strip-unneeded
              "$ENV{DESTDIR}${QUERNEL_DEPLOY_DESTINATION}/${quernel_name}"
      RESULT_VARIABLE quernel_rc)
    if(NOT quernel_rc EQUAL 0)
      message(FATAL_ERROR "strip failed on ${quernel_name}")
    endif()
  endif()
endforeach()

cmake_policy(POP)
