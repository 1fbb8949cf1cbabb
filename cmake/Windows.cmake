# Windows programs: their icon and version information, the C++ runtime they carry or share, and
# what an installed copy holds beside quernel.exe (Qt's DLLs and plugins, the MinGW runtime, Qt's
# French texts), all in one folder as Windows programs are installed.

# The icon and version information of `target` (Explorer, its properties, the task manager):
# windows/ressources.rc.in filled in. `description` is what Windows shows as its description.
function(quernel_windows_resources target description)
  set(QUERNEL_RC_NAME ${target})
  set(QUERNEL_RC_DESCRIPTION "${description}")
  set(QUERNEL_RC_ICON ${PROJECT_SOURCE_DIR}/app/resources/quernel.ico)
  configure_file(${PROJECT_SOURCE_DIR}/windows/ressources.rc.in
                 ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
endfunction()

# A program that links Qt's DLLs shares their C++ runtime (libstdc++-6.dll, libgcc_s_seh-1.dll,
# libwinpthread-1.dll beside it) instead of carrying its own: two copies of the runtime in one
# process keep two sets of its global state (exception handling, locales, the I/O streams), and
# an object made by one and handled by the other is undefined behaviour. quernel_options then
# leaves the static runtime out of its link.
# In the build tree, the runtime DLLs are copied beside such a program, so that it starts there
# as it does installed, Qt's DLLs found through the PATH.
function(quernel_shared_mingw_runtime target)
  set_target_properties(${target} PROPERTIES QUERNEL_SHARED_RUNTIME ON)
  if(MINGW)
    quernel_mingw_runtime_dlls(dlls)
    add_custom_command(TARGET ${target} POST_BUILD
                       COMMAND ${CMAKE_COMMAND} -E copy_if_different ${dlls}
                               $<TARGET_FILE_DIR:${target}>
                       VERBATIM)
  endif()
endfunction()

# The MinGW runtime DLLs, where the compiler finds them.
function(quernel_mingw_runtime_dlls out_var)
  set(dlls)
  foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(path "${path}" REALPATH)
    if(NOT EXISTS "${path}")
      message(FATAL_ERROR "${dll}: not found by ${CMAKE_CXX_COMPILER}")
    endif()
    list(APPEND dlls ${path})
  endforeach()
  set(${out_var} ${dlls} PARENT_SCOPE)
endfunction()

# The environment of a test program that links Qt, run under wine: Qt's DLLs found through
# WINEPATH (Qt then finds its plugins, fonts and translations in its own prefix; the MinGW runtime
# is beside the program), the platform and the logging through wine's WINE prefix (wine hands no
# QT_ variable to a program).
function(quernel_qt_test_environment out_var)
  string(REPLACE "/" "\\" bin "Z:${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}")
  set(${out_var} "WINEPATH=${bin}" "WINEQT_QPA_PLATFORM=offscreen" "WINEQT_FORCE_STDERR_LOGGING=1"
      PARENT_SCOPE)
endfunction()

# What `cmake --install` puts beside quernel.exe for it to run on any Windows: the Qt and MinGW
# DLLs it and its plugins load (cmake/WindowsDeploy.cmake finds them), the `windows` platform
# plugin, the native style and Qt's French texts. With --strip the DLLs lose their symbols too
# (libstdc++-6.dll goes from 24 MB to 2 MB). MinGW builds only: objdump reads the import tables.
function(quernel_windows_deploy target destination)
  set(plugins $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>
              $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>)
  install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>
          DESTINATION ${destination}/platforms)
  install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION ${destination}/styles)
  set(translations "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}")
  if(EXISTS "${translations}/qtbase_fr.qm")
    install(FILES "${translations}/qtbase_fr.qm" DESTINATION ${destination}/translations)
  else()
    message(WARNING "${translations}/qtbase_fr.qm missing: Qt's dialogs will speak English")
  endif()
  if(NOT CMAKE_OBJDUMP)
    message(FATAL_ERROR "objdump for the target is needed to find the DLLs of ${target}")
  endif()
  quernel_mingw_runtime_dlls(runtime)
  set(dirs "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}")
  foreach(dll IN LISTS runtime)
    get_filename_component(dir ${dll} DIRECTORY)
    list(APPEND dirs ${dir})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  install(CODE "
    set(QUERNEL_DEPLOY_FILES \"$<TARGET_FILE:${target}>\" ${plugins})
    set(QUERNEL_DEPLOY_DIRS \"${dirs}\")
    set(QUERNEL_DEPLOY_DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${destination}\")
    set(QUERNEL_OBJDUMP \"${CMAKE_OBJDUMP}\")
    set(QUERNEL_STRIP \"${CMAKE_STRIP}\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/WindowsDeploy.cmake\")
  ")
endfunction()
