# `cpack` in a build folder makes the installer of the system it runs on: the Debian
# package on Linux, an NSIS installer on Windows, a drag-and-drop disk image on macOS.
set(CPACK_PACKAGE_NAME vk-layout)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The vk-layout developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "stem layout editor for VK-1, VK-2 and VE-3 dubbing record panels")
set(CPACK_PACKAGE_DESCRIPTION
    "vk-layout prepares stem layouts for the VK-1, VK-2 and VE-3 dubbing record-panel
units, used singly or as a master/slave pair, saves them as layout files and writes
them to the units over Ethernet or an RS-422 serial port. It discovers the units on the
network, sets their role, address, name and options, and shows every device message.
The package also holds vk-layout-cli, for scripts, and vk-unit-sim, a simulated unit.")

if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/WindowsPrograms.cmake)
    include(${CMAKE_CURRENT_LIST_DIR}/NsisInstaller.cmake)
elseif(APPLE)
    include(${CMAKE_CURRENT_LIST_DIR}/MacPackage.cmake)
else()
    # The libraries the package needs are read from the programs (dpkg-shlibdeps).
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_STRIP_FILES ON)
    set(VK_MAINTAINER "The vk-layout developers <maintainers@vk-layout.invalid>"
        CACHE STRING "The Maintainer field of the Debian package")
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VK_MAINTAINER})
    set(CPACK_DEBIAN_PACKAGE_SECTION sound)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VK_HOMEPAGE})
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
endif()
include(CPack)
