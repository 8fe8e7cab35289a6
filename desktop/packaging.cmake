# CPack settings: `cpack -G DEB` in the build directory makes the Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_VENDOR "The Fusefield developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Lines under 80 columns, as Debian's tools expect.
set(CPACK_PACKAGE_DESCRIPTION
    "Every cell of the board shows a number from 0 to 8. On a safe cell it is
the true count of mines around it; the cells that hold mines show fakes.
Right-click the cells whose numbers are fake to flag them, left-click to
highlight a cell as a note. The board is solved when the flags are exactly
the mines.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(FUSEFIELD_PACKAGE_MAINTAINER "The Fusefield developers <fusefield@users.noreply.github.com>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${FUSEFIELD_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries come from dpkg-shlibdeps; Qt's platform plugins are loaded at run time, so
# dpkg-shlibdeps cannot see them, and without them the game cannot open its window.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
# The package is the same whoever builds it, wherever and whenever: its folders are 0755
# whatever the builder's umask, its members' times are those of the last commit, which cpack
# takes from SOURCE_DATE_EPOCH (desktop/package_time.cmake sets it where the builder has not),
# and its archive's headers give the modes dpkg-deb gives (desktop/package_modes.cmake).
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/desktop/package_time.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/desktop/package_modes.cmake)
set(CPACK_FUSEFIELD_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/;/build/")
include(CPack)
