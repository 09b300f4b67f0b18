# `cpack` in a build folder makes the installer of the system it runs on: the Debian
# package on Linux, an NSIS installer on Windows, a drag-and-drop disk image on macOS.
set(CPACK_PACKAGE_NAME vk-layout)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The vk-layout developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "stem layout editor for VK-1, VK-2 and VE-3 dubbing record panels")
# Debian shows each line indented by one space and wants them within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "vk-layout prepares stem layouts for the VK-1, VK-2 and VE-3 dubbing
record-panel units, used singly or as a master/slave pair, saves them as layout
files and writes them to the units over Ethernet or an RS-422 serial port. It
discovers the units on the network, sets their role, address, name and options,
and shows every device message. The package also holds vk-layout-cli, for
scripts, and vk-unit-sim, a simulated unit.")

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
    set(CPACK_DEBIAN_PACKAGE_SECTION sound)
    if(VK_HOMEPAGE)
        set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VK_HOMEPAGE})
    endif()
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # Qt's own dialog texts in the user's language; without them they stay in English.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

    # Debian wants "Name <address>". The project publishes no address, and one made up
    # would look answerable while every mail to it bounces, so without a configured
    # maintainer the field names the project with an empty address, as the changelog's
    # trailer does, and the package says why in its lintian overrides.
    set(debian ${CMAKE_CURRENT_LIST_DIR}/../packaging/debian)
    set(overrides ${debian}/lintian-overrides)
    if(VK_MAINTAINER)
        if(NOT VK_MAINTAINER MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
            message(FATAL_ERROR "VK_MAINTAINER must read \"Name <address>\", not \"${VK_MAINTAINER}\"")
        endif()
        set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VK_MAINTAINER})
    else()
        set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The vk-layout developers <>")
        list(APPEND overrides ${debian}/lintian-overrides-maintainer-without-address)
    endif()

    set(VK_COPYRIGHT_SOURCE "")
    if(VK_HOMEPAGE)
        set(VK_COPYRIGHT_SOURCE "\nSource: ${VK_HOMEPAGE}")
    endif()
    configure_file(${debian}/copyright.in ${CMAKE_BINARY_DIR}/debian/copyright @ONLY)

    set(override_text "")
    foreach(file IN LISTS overrides)
        file(READ ${file} text)
        if(override_text)
            string(APPEND override_text "\n")
        endif()
        string(APPEND override_text "${text}")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    endforeach()
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/debian/lintian-overrides
         CONTENT "${override_text}" @ONLY)

    # gzip -n leaves out the name and time, so the same changelog packs to the same bytes.
    configure_file(${debian}/changelog ${CMAKE_BINARY_DIR}/debian/changelog COPYONLY)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
        COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/debian/changelog
        DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog VERBATIM)
    add_custom_target(debian_files ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)

    install(FILES ${CMAKE_BINARY_DIR}/debian/copyright ${CMAKE_BINARY_DIR}/debian/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DOCDIR})
    install(FILES ${CMAKE_BINARY_DIR}/debian/lintian-overrides
            DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME vk-layout)
endif()
include(CPack)
