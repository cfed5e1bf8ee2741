# `cpack -G DEB` in a build tree makes the Debian package of what `cmake --install` lays out.
# Its dependencies come from the shared libraries the programs link (dpkg-shlibdeps), plus the
# fonts the game opens at run time; its description is the README's first paragraph.
file(READ ${CMAKE_SOURCE_DIR}/README.md readme)
string(REGEX MATCH "\n\n([^\n]+\n)+" readme_paragraph "${readme}")
string(STRIP "${readme_paragraph}" readme_paragraph)

# ringfall_wrap(OUT TEXT WIDTH): TEXT's words in lines of at most WIDTH characters.
function(ringfall_wrap out text width)
    string(REGEX REPLACE "[ \n]+" ";" words "${text}")
    set(wrapped "")
    set(line "")
    foreach(word IN LISTS words)
        string(LENGTH "${line} ${word}" length)
        if(line STREQUAL "")
            set(line "${word}")
        elseif(length GREATER width)
            string(APPEND wrapped "${line}\n")
            set(line "${word}")
        else()
            string(APPEND line " ${word}")
        endif()
    endforeach()
    set(${out} "${wrapped}${line}" PARENT_SCOPE)
endfunction()

set(CPACK_PACKAGE_NAME ringfall)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual 3D game: drive a ball down through a tower of rings")
# Debian shows the description indented by one column in an 80-column terminal.
ringfall_wrap(CPACK_PACKAGE_DESCRIPTION "${readme_paragraph}" 79)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${RINGFALL_HOMEPAGE})
set(CPACK_STRIP_FILES ON)

# A cross build packages for its target. dpkg-shlibdeps then finds the libraries, the packages
# they come from and those packages' symbols files in the sysroot (scripts/sysroot gives it a
# dpkg database of its own); cpack reads the project's settings file before it runs it.
if(CMAKE_CROSSCOMPILING)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${RINGFALL_DEBIAN_ARCHITECTURE})
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
        ${CMAKE_SYSROOT}/lib/${CMAKE_LIBRARY_ARCHITECTURE}
        ${CMAKE_SYSROOT}/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE})
    set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackCross.cmake)
    file(WRITE ${CPACK_PROJECT_CONFIG_FILE}
        "set(ENV{DEB_HOST_ARCH} ${RINGFALL_DEBIAN_ARCHITECTURE})\n"
        "set(ENV{DPKG_ADMINDIR} ${CMAKE_SYSROOT}/var/lib/dpkg)\n")
endif()
include(CPack)
