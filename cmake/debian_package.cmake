# The Debian package of Marrowick, made by "cpack -G DEB" in a build tree (scripts/package
# does it all): everything that "cmake --install" installs, below /usr. The libraries it
# needs come from dpkg-shlibdeps (Debian package dpkg-dev), so they match the machine
# that built it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME marrowick)
set(CPACK_PACKAGE_VENDOR "Marrowick")
set(CPACK_PACKAGE_CONTACT "Marrowick developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "definition browser and editor for Veldrane mods")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Marrowick opens the packed archives of the game Veldrane (.hpi, .ufo, .gp*) and
lists every unit, weapon, build-menu and corpse definition in four sortable
tables, one column per key. Any definition can be edited as text and saved
back into its archive.
.
marrowick-cli works on the same archives and tables from the command line, for
scripts and build pipelines: it lists, compares, plots, checks, extracts and
packs them.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # marrowick_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
