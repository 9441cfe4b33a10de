# Installation and packages.
#
# Linux (GNUInstallDirs): the configurator, raduvaviri-cli, the two updaters
# and the simulator in one folder, libexec/raduvaviri, since the configurator
# starts the updaters from its own folder; bin holds links to the configurator,
# raduvaviri-cli and raduvaviri-sim. The version query's module goes to
# lib/<multiarch>/raduvaviri. The shipped language file and flags go to
# share/raduvaviri/LANGUAGE, with the .desktop file, the AppStream metadata,
# the icon, the man pages, the bash completion, the copyright notices and the
# documents in their usual places. CPack makes a .deb of it.
#
# Windows: one program folder, everything at its top with LANGUAGE; CPack
# makes a ZIP of it as a portable program folder (with the portable marker)
# and an installer (cmake/RaduvaviriWindowsInstaller.cmake).
include(GNUInstallDirs)

# The packages' maintainer, also named in the changelog.
set(RADUVAVIRI_PACKAGE_CONTACT "Raduvaviri developers <raduvaviri@norvek.it>"
    CACHE STRING "Maintainer named in the packages: a name and an address, \"Name <address>\"")
if(RADUVAVIRI_PACKAGE_CONTACT STREQUAL "Raduvaviri developers")
  # The default of older configurations, which named no address.
  set(RADUVAVIRI_PACKAGE_CONTACT "Raduvaviri developers <raduvaviri@norvek.it>" CACHE STRING "" FORCE)
endif()
if(NOT RADUVAVIRI_PACKAGE_CONTACT MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
  message(FATAL_ERROR "RADUVAVIRI_PACKAGE_CONTACT must be \"Name <address>\", not \"${RADUVAVIRI_PACKAGE_CONTACT}\"")
endif()

# A build's output folder is a portable program folder.
configure_file(${PROJECT_SOURCE_DIR}/packaging/Raduvaviri.portable
               ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Raduvaviri.portable COPYONLY)

if(WIN32)
  set(RADUVAVIRI_INSTALL_PROGRAMDIR .)
  set(RADUVAVIRI_INSTALL_DATADIR .)
  set(RADUVAVIRI_INSTALL_MODULEDIR .)
  set(_data_from_program .)
  set(_module_from_program .)
else()
  set(RADUVAVIRI_INSTALL_PROGRAMDIR ${CMAKE_INSTALL_LIBEXECDIR}/raduvaviri)
  set(RADUVAVIRI_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/raduvaviri)
  file(RELATIVE_PATH _data_from_program ${CMAKE_INSTALL_FULL_LIBEXECDIR}/raduvaviri
       ${CMAKE_INSTALL_FULL_DATADIR}/raduvaviri)
  # A library, not a program: in the multiarch library folder where the
  # system names one (lib/x86_64-linux-gnu), whatever the install prefix.
  if(CMAKE_LIBRARY_ARCHITECTURE AND CMAKE_INSTALL_LIBDIR STREQUAL "lib")
    set(RADUVAVIRI_INSTALL_MODULEDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/raduvaviri)
  else()
    set(RADUVAVIRI_INSTALL_MODULEDIR ${CMAKE_INSTALL_LIBDIR}/raduvaviri)
  endif()
  file(RELATIVE_PATH _module_from_program ${CMAKE_INSTALL_PREFIX}/${RADUVAVIRI_INSTALL_PROGRAMDIR}
       ${CMAKE_INSTALL_PREFIX}/${RADUVAVIRI_INSTALL_MODULEDIR})
endif()
# An installed program finds the shipped files from its own folder.
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/model/workspace_location.cpp DIRECTORY ${PROJECT_SOURCE_DIR}/src
                            PROPERTIES COMPILE_DEFINITIONS RADUVAVIRI_DATA_FROM_PROGRAM="${_data_from_program}")

# The shipped language files: English.lng from the built-in texts, the
# translations in packaging/languages, and a flag for each.
set(_shipped_dir ${CMAKE_BINARY_DIR}/shipped/LANGUAGE)
set(_shipped_files ${_shipped_dir}/English.lng ${_shipped_dir}/English.bmp ${_shipped_dir}/DefaultFlag.bmp)
file(GLOB RADUVAVIRI_TRANSLATIONS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/languages/*.lng)
list(SORT RADUVAVIRI_TRANSLATIONS)
# The locale each translation names in its "//LOCALE" line: the toolkit's
# translations the Windows packages carry.
set(RADUVAVIRI_TRANSLATION_LOCALES)
foreach(_translation ${RADUVAVIRI_TRANSLATIONS})
  get_filename_component(_language ${_translation} NAME_WE)
  list(APPEND _shipped_files ${_shipped_dir}/${_language}.lng ${_shipped_dir}/${_language}.bmp)
  file(STRINGS ${_translation} _locale_line REGEX "^//LOCALE " LIMIT_COUNT 1)
  string(REGEX REPLACE "^//LOCALE +([a-z_A-Z]+).*$" "\\1" _locale "${_locale_line}")
  list(APPEND RADUVAVIRI_TRANSLATION_LOCALES ${_locale})
endforeach()
add_custom_command(OUTPUT ${_shipped_files}
                   COMMAND raduvaviri-shipped-files ${_shipped_dir} ${RADUVAVIRI_TRANSLATIONS}
                   DEPENDS raduvaviri-shipped-files ${RADUVAVIRI_TRANSLATIONS}
                   COMMENT "Writing the shipped language file and flags"
                   VERBATIM)
add_custom_target(raduvaviri_shipped_files ALL DEPENDS ${_shipped_files})
install(FILES ${_shipped_files} DESTINATION ${RADUVAVIRI_INSTALL_DATADIR}/LANGUAGE)

set(_programs)
foreach(_program raduvaviri raduvaviri-cli Ser_43916_Update TCP_43916_Update raduvaviri-sim)
  if(TARGET ${_program})
    list(APPEND _programs ${_program})
  endif()
endforeach()
install(TARGETS ${_programs} RUNTIME DESTINATION ${RADUVAVIRI_INSTALL_PROGRAMDIR})
if(TARGET raduvaviri_http)
  # Loaded from beside the configurator (a build's folder, the Windows
  # program folder), else from its installed folder.
  install(TARGETS raduvaviri_http LIBRARY DESTINATION ${RADUVAVIRI_INSTALL_MODULEDIR})
  set_property(TARGET raduvaviri_ui APPEND PROPERTY COMPILE_DEFINITIONS
               RADUVAVIRI_HTTP_FROM_PROGRAM="${_module_from_program}")
endif()

# The notices of the program and of what is built into it.
if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION . RENAME COPYRIGHT.txt)
else()
  # The package's own doc folder, share/doc/raduvaviri, with its changelog
  # compressed as Debian's policy has it.
  set(RADUVAVIRI_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/raduvaviri)
  find_program(RADUVAVIRI_GZIP gzip REQUIRED)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/doc/changelog @ONLY)
  execute_process(COMMAND ${RADUVAVIRI_GZIP} -9nc ${CMAKE_BINARY_DIR}/doc/changelog
                  OUTPUT_FILE ${CMAKE_BINARY_DIR}/doc/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_SOURCE_DIR}/README.md
                ${PROJECT_SOURCE_DIR}/docs/device-protocol.md ${CMAKE_BINARY_DIR}/doc/changelog.gz
          DESTINATION ${RADUVAVIRI_INSTALL_DOCDIR})
endif()

if(WIN32 AND TARGET raduvaviri)
  # Qt's own texts (the buttons of message boxes, the menus of edit fields) in
  # the shipped languages: Debian's qt6-translations-l10n, whose files serve
  # any platform, into translations/ beside the configurator.
  find_path(RADUVAVIRI_QT_TRANSLATIONS_DIR qtbase_fr.qm PATHS /usr/share/qt6/translations
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT RADUVAVIRI_QT_TRANSLATIONS_DIR)
    message(FATAL_ERROR "Qt's translations are missing: install qt6-translations-l10n "
                        "(scripts/deps-windows-installer.sh)")
  endif()
  foreach(_locale ${RADUVAVIRI_TRANSLATION_LOCALES})
    install(FILES ${RADUVAVIRI_QT_TRANSLATIONS_DIR}/qtbase_${_locale}.qm DESTINATION translations)
  endforeach()
endif()

if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/Raduvaviri.portable DESTINATION . COMPONENT Portable)
  # The DLLs the programs need (Qt's, when the configurator links a shared Qt),
  # from the dependency prefixes and the MinGW runtime; Windows' own stay out.
  find_program(RADUVAVIRI_OBJDUMP NAMES x86_64-w64-mingw32-objdump objdump)
  set(_dll_dirs)
  foreach(_prefix ${CMAKE_PREFIX_PATH} ${CMAKE_FIND_ROOT_PATH})
    list(APPEND _dll_dirs ${_prefix}/bin ${_prefix}/lib)
  endforeach()
  set(_executables)
  foreach(_program ${_programs})
    list(APPEND _executables "$<TARGET_FILE:${_program}>")
  endforeach()
  set(_modules)
  if(TARGET raduvaviri_http)
    set(_modules MODULES "$<TARGET_FILE:raduvaviri_http>")
  endif()
  if(TARGET raduvaviri)
    # A shared Qt loads its Windows platform plugin from platforms/ beside the program.
    find_package(Qt6 QUIET COMPONENTS Gui)
    if(TARGET Qt6::QWindowsIntegrationPlugin)
      get_target_property(_plugin_type Qt6::QWindowsIntegrationPlugin TYPE)
      if(_plugin_type STREQUAL "MODULE_LIBRARY" OR _plugin_type STREQUAL "SHARED_LIBRARY")
        install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
      endif()
    endif()
  endif()
  install(CODE "
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND \"${RADUVAVIRI_OBJDUMP}\")
    file(GET_RUNTIME_DEPENDENCIES EXECUTABLES ${_executables} ${_modules}
         RESOLVED_DEPENDENCIES_VAR _dlls UNRESOLVED_DEPENDENCIES_VAR _system_dlls
         DIRECTORIES ${_dll_dirs}
         PRE_EXCLUDE_REGEXES \"^api-ms-\" \"^ext-ms-\")
    foreach(_dll IN LISTS _dlls)
      file(INSTALL \"\${_dll}\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}\")
    endforeach()
  ")
else()
  # Links in bin to the programs a user starts by name; the programs keep
  # finding the updaters and the shipped files from their real folder.
  set(_links_dir ${CMAKE_BINARY_DIR}/install-links)
  file(MAKE_DIRECTORY ${_links_dir})
  file(RELATIVE_PATH _program_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBEXECDIR}/raduvaviri)
  foreach(_program raduvaviri raduvaviri-cli raduvaviri-sim)
    if(TARGET ${_program})
      file(CREATE_LINK ${_program_from_bin}/${_program} ${_links_dir}/${_program} SYMBOLIC)
      install(FILES ${_links_dir}/${_program} DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
  endforeach()
  # The man pages, their headers with the version of project(), compressed.
  foreach(_program ${_programs})
    configure_file(${PROJECT_SOURCE_DIR}/packaging/man/${_program}.1 ${CMAKE_BINARY_DIR}/man/${_program}.1 @ONLY)
    execute_process(COMMAND ${RADUVAVIRI_GZIP} -9nc ${CMAKE_BINARY_DIR}/man/${_program}.1
                    OUTPUT_FILE ${CMAKE_BINARY_DIR}/man/${_program}.1.gz COMMAND_ERROR_IS_FATAL ANY)
    install(FILES ${CMAKE_BINARY_DIR}/man/${_program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
  if(TARGET raduvaviri-cli)
    # Where bash-completion looks for a command's completion when it is first
    # completed: share/bash-completion/completions (its pkg-config
    # completionsdir under the prefix /usr).
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/raduvaviri-cli.bash-completion
            DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME raduvaviri-cli)
  endif()
  if(TARGET raduvaviri)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/raduvaviri.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    # The release it describes is the project's version.
    configure_file(${PROJECT_SOURCE_DIR}/packaging/raduvaviri.metainfo.xml ${CMAKE_BINARY_DIR}/doc/raduvaviri.metainfo.xml
                   @ONLY)
    install(FILES ${CMAKE_BINARY_DIR}/doc/raduvaviri.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/raduvaviri.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  endif()
endif()

set(CPACK_PACKAGE_NAME raduvaviri)
set(CPACK_PACKAGE_VENDOR Norvek)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Configurator of the SW43916 DeviceNet Slave / CAN converter")
set(CPACK_PACKAGE_CONTACT ${RADUVAVIRI_PACKAGE_CONTACT})
# The packages carry the programs without their debugging information.
set(CPACK_STRIP_FILES ON)
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/RaduvaviriWindowsInstaller.cmake)
  # Unzips to one folder: the portable program folder.
  set(CPACK_PACKAGE_FILE_NAME raduvaviri-${PROJECT_VERSION}-windows-x64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
  # dpkg-shlibdeps declares the libraries the programs link (Qt, libcurl, ...).
  # Without it CPack would only warn and make a package that declares none:
  # the package check below stops it instead.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Qt's own texts in the interface's language; without them those stay English.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/RaduvaviriPackageCheck.cmake)
  # Lines of at most 80 characters, as the Description field wants them.
  set(CPACK_PACKAGE_DESCRIPTION
      "Creates and edits the configuration projects of the SW43916 DeviceNet Slave /\n"
      "CAN converter, compiles them into its configuration images and updates the\n"
      "converter over a serial port or TCP/IP. Includes the command-line tool\n"
      "raduvaviri-cli, with a bash completion, and the converter simulator\n"
      "raduvaviri-sim.")
  string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
endif()
include(CPack)
