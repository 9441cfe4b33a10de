# The Windows installer beside the portable ZIP: CPack's NSIS generator with
# this project's own template (packaging/windows/NSIS.template.in, a per-user
# installation into %LOCALAPPDATA%\Programs\Raduvaviri) and Debian's makensis.
# Included by RaduvaviriInstall.cmake on Windows, before CPack.
#
# Both packages are made from the same installation, split in components:
#   Unspecified  the programs, DLLs, shipped language files and whatever else
#                the install rules name without a component (the notices too);
#   Portable     the portable marker: the ZIP only;
#   Installer    the program icon for the Start menu entry and the list of
#                installed programs: the installer only.
# cmake/RaduvaviriCPackProject.cmake picks them for each generator.

# The icon, drawn from packaging/raduvaviri.svg at the sizes Windows shows
# (the largest stored as PNG, as Windows Vista and later read it).
find_program(RADUVAVIRI_RSVG_CONVERT rsvg-convert)
find_program(RADUVAVIRI_ICOTOOL icotool)
set(_icon ${CMAKE_BINARY_DIR}/packaging/raduvaviri.ico)
if(RADUVAVIRI_RSVG_CONVERT AND RADUVAVIRI_ICOTOOL)
  set(_icon_commands)
  set(_icon_images)
  foreach(_size 16 24 32 48 64 256)
    set(_png ${CMAKE_BINARY_DIR}/packaging/raduvaviri-${_size}.png)
    list(APPEND _icon_commands COMMAND ${RADUVAVIRI_RSVG_CONVERT} -w ${_size} -h ${_size} -o ${_png}
                               ${PROJECT_SOURCE_DIR}/packaging/raduvaviri.svg)
    if(_size EQUAL 256)
      list(APPEND _icon_images --raw=${_png})
    else()
      list(APPEND _icon_images ${_png})
    endif()
  endforeach()
  add_custom_command(OUTPUT ${_icon}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
                     ${_icon_commands}
                     COMMAND ${RADUVAVIRI_ICOTOOL} -c -o ${_icon} ${_icon_images}
                     DEPENDS ${PROJECT_SOURCE_DIR}/packaging/raduvaviri.svg
                     COMMENT "Drawing the program icon for the Windows installer"
                     VERBATIM)
  add_custom_target(raduvaviri_windows_icon ALL DEPENDS ${_icon})
  install(FILES ${_icon} DESTINATION . COMPONENT Installer EXCLUDE_FROM_ALL)
  set(CPACK_NSIS_MUI_ICON ${_icon})
  set(CPACK_NSIS_MUI_UNIICON ${_icon})
  set(CPACK_NSIS_INSTALLED_ICON_NAME raduvaviri.ico)
else()
  message(STATUS "rsvg-convert or icotool not found (Debian: librsvg2-bin, icoutils): "
                 "the Windows installer's entries show the configurator without its icon")
  set(CPACK_NSIS_INSTALLED_ICON_NAME raduvaviri.exe)
endif()

find_program(RADUVAVIRI_MAKENSIS makensis)
if(RADUVAVIRI_MAKENSIS)
  set(CPACK_GENERATOR ZIP NSIS)
else()
  set(CPACK_GENERATOR ZIP)
endif()
set(CPACK_MODULE_PATH ${PROJECT_SOURCE_DIR}/packaging/windows)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/RaduvaviriCPackProject.cmake)
# The components are chosen per generator, not offered to the user.
set(CPACK_MONOLITHIC_INSTALL ON)
set(CPACK_RADUVAVIRI_ZIP_PROJECTS
    ${CMAKE_BINARY_DIR} ${PROJECT_NAME} Unspecified / ${CMAKE_BINARY_DIR} ${PROJECT_NAME} Portable /)
set(CPACK_RADUVAVIRI_NSIS_PROJECTS
    ${CMAKE_BINARY_DIR} ${PROJECT_NAME} Unspecified / ${CMAKE_BINARY_DIR} ${PROJECT_NAME} Installer /)
set(CPACK_RADUVAVIRI_NSIS_FILE_NAME raduvaviri-${PROJECT_VERSION}-setup)

# strip stamps a Windows program with the time it ran unless SOURCE_DATE_EPOCH
# names one: with the time of the last commit (else of this configuration) the
# ZIP and the installer carry the same programs, byte for byte.
execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
                OUTPUT_VARIABLE CPACK_RADUVAVIRI_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE _git_status ERROR_QUIET)
if(NOT _git_status EQUAL 0 OR NOT CPACK_RADUVAVIRI_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  string(TIMESTAMP CPACK_RADUVAVIRI_SOURCE_DATE_EPOCH "%s" UTC)
endif()

set(CPACK_PACKAGE_INSTALL_DIRECTORY Raduvaviri)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Raduvaviri)
set(CPACK_NSIS_PACKAGE_NAME Raduvaviri)
set(CPACK_NSIS_DISPLAY_NAME "Raduvaviri ${PROJECT_VERSION}")
set(CPACK_NSIS_UNINSTALL_NAME Uninstall)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# What the Start menu entry and the installer's last page start.
set(CPACK_RADUVAVIRI_NSIS_PROGRAM raduvaviri.exe)
