# The Debian package: cpack -G DEB in a build tree (scripts/package) makes
# tolmabin_<version>_<arch>.deb from the install rules.  Its dependencies
# are computed from the binaries by dpkg-shlibdeps (PCRE, the C library; the
# C++ runtime is linked in), plus Regina, which loads the library and runs
# rxgrep.  No interpreter library is among them: the library takes the SAA
# calls from the interpreter that loaded it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolmabin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${TOLMABIN_PORT_AUTHOR}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Perl-compatible regular expressions for Regina REXX")
# The summary line comes first, then this text.
set(CPACK_PACKAGE_DESCRIPTION "TOLMABIN is an external function package for Regina REXX giving REXX
programs the regular expressions of the PCRE library, loaded on demand under
the module name TOLMABIN.  It comes with rxgrep, a grep written in REXX on
the package.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION interpreters)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS regina-rexx)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# One package of what cmake --install installs and the documentation: the
# build tree's install run once per component.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};Unspecified;/"
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};doc;/")
include(CPack)
