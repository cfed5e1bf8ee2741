# `cpack -G DEB` in a build tree makes the Debian package of what `cmake --install` lays out.
# Its dependencies come from the shared libraries the programs link (dpkg-shlibdeps), plus the
# fonts the game opens at run time; its description is the README's first paragraph.
file(READ ${CMAKE_SOURCE_DIR}/README.md readme)
string(REGEX MATCH "\n\n([^\n]+\n)+" readme_paragraph "${readme}")
string(STRIP "${readme_paragraph}" readme_paragraph)

set(CPACK_PACKAGE_NAME ringfall)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual 3D game: drive a ball down through a tower of rings")
set(CPACK_PACKAGE_DESCRIPTION "${readme_paragraph}")
set(CPACK_PACKAGE_CONTACT "Ringfall developers <ringfall@example.org>" CACHE STRING
    "Maintainer of the Debian package")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${RINGFALL_HOMEPAGE})
set(CPACK_STRIP_FILES ON)
include(CPack)
