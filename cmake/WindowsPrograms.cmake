# Windows: each program carries the icon and the version, and installing copies the Qt
# libraries beside the programs (windeployqt) with the compiler's runtime.

cmake_path(SET vk_windows NORMALIZE "${CMAKE_CURRENT_LIST_DIR}/../packaging/windows")
set(VK_ICO ${vk_windows}/vk-layout.ico)
set(vk_description_vk-layout "vk-layout stem layout editor")
set(vk_description_vk-layout-cli "vk-layout command-line tool")
set(vk_description_vk-unit-sim "vk-layout simulated unit")
foreach(VK_PROGRAM IN ITEMS vk-layout vk-layout-cli vk-unit-sim)
    set(VK_FILE_DESCRIPTION ${vk_description_${VK_PROGRAM}})
    set(rc ${PROJECT_BINARY_DIR}/packaging/${VK_PROGRAM}.rc)
    configure_file(${vk_windows}/vk-layout.rc.in ${rc} @ONLY)
    target_sources(${VK_PROGRAM} PRIVATE ${rc})
endforeach()

# The Qt libraries and plugins that the three programs load, with a qt.conf that
# points at them. Runs after every program is installed: this file is read last.
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/deploy-qt-$<CONFIG>.cmake CONTENT "
include(\"${QT_DEPLOY_SUPPORT}\")
qt_deploy_runtime_dependencies(
    EXECUTABLE \"\${QT_DEPLOY_BIN_DIR}/$<TARGET_FILE_NAME:vk-layout>\"
    ADDITIONAL_EXECUTABLES
        \"\${QT_DEPLOY_BIN_DIR}/$<TARGET_FILE_NAME:vk-layout-cli>\"
        \"\${QT_DEPLOY_BIN_DIR}/$<TARGET_FILE_NAME:vk-unit-sim>\"
    GENERATE_QT_CONF)
")
install(SCRIPT ${PROJECT_BINARY_DIR}/deploy-qt-$<CONFIG>.cmake)

set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION ${CMAKE_INSTALL_BINDIR})
include(InstallRequiredSystemLibraries)
