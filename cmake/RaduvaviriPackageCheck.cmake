# Read by cpack before it makes a package (CPACK_PROJECT_CONFIG_FILE).
# A .deb is made only where dpkg-shlibdeps can declare the libraries the
# programs link: a package without them would install a program that cannot
# start on a machine without Qt.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(_raduvaviri_shlibdeps dpkg-shlibdeps)
  if(NOT _raduvaviri_shlibdeps)
    message(FATAL_ERROR "dpkg-shlibdeps is missing (Debian: dpkg-dev, scripts/deps.sh --program): "
                        "without it the package would declare no dependencies")
  endif()
endif()
