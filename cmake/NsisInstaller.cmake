# The Windows installer that `cpack` makes with NSIS: a Start-menu entry, the .zrt file
# type, an uninstaller and, when the user agrees, a firewall rule for the units' UDP
# traffic. Needs only the project's version and VK_HOMEPAGE, nothing of the build, so
# that the installer script can be made and checked on any system that has makensis.

# The management replies arrive on localManagementPort (src/platform/networkendpoints.h);
# the units' link datagrams on the link port they report, 10006 as they ship.
set(VK_FIREWALL_UDP_PORTS "10006,10008")
cmake_path(SET vk_windows NORMALIZE "${CMAKE_CURRENT_LIST_DIR}/../packaging/windows")

set(CPACK_GENERATOR NSIS)
# The NSIS commands below keep their backslashes and quotes as written.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_INSTALL_DIRECTORY vk-layout)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY vk-layout)
# The Start-menu entry: the program in bin\ and its label.
set(CPACK_PACKAGE_EXECUTABLES vk-layout vk-layout)
set(CPACK_NSIS_PACKAGE_NAME vk-layout)
set(CPACK_NSIS_DISPLAY_NAME vk-layout)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MUI_ICON ${vk_windows}/vk-layout.ico)
set(CPACK_NSIS_MUI_UNIICON ${vk_windows}/vk-layout.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\vk-layout.exe")
set(CPACK_NSIS_URL_INFO_ABOUT ${VK_HOMEPAGE})
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# Offers to put bin\ on PATH, so that scripts find vk-layout-cli.
set(CPACK_NSIS_MODIFY_PATH ON)
file(READ ${vk_windows}/install.nsh vk_install_commands)
file(READ ${vk_windows}/uninstall.nsh vk_uninstall_commands)
string(CONFIGURE "${vk_install_commands}" CPACK_NSIS_EXTRA_INSTALL_COMMANDS @ONLY)
string(CONFIGURE "${vk_uninstall_commands}" CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS @ONLY)
