# macOS: the window program is an application bundle whose Info.plist declares the
# .zrt type and asks for the local network; installing puts the Qt frameworks into
# the bundle (macdeployqt), with the tool and the simulator beside the program in it;
# `cpack` makes a disk image to drag the bundle from into Applications.

set(VK_ICNS ${PROJECT_SOURCE_DIR}/packaging/macos/vk-layout.icns)
target_sources(vk-layout PRIVATE ${VK_ICNS})
set_source_files_properties(${VK_ICNS} TARGET_DIRECTORY vk-layout
                            PROPERTIES MACOSX_PACKAGE_LOCATION Resources)
set_target_properties(vk-layout PROPERTIES
    MACOSX_BUNDLE_INFO_PLIST ${PROJECT_SOURCE_DIR}/packaging/macos/Info.plist.in
    MACOSX_BUNDLE_BUNDLE_NAME vk-layout
    MACOSX_BUNDLE_GUI_IDENTIFIER org.vklayout.VkLayout
    MACOSX_BUNDLE_ICON_FILE vk-layout.icns
    MACOSX_BUNDLE_SHORT_VERSION_STRING ${PROJECT_VERSION}
    MACOSX_BUNDLE_BUNDLE_VERSION ${PROJECT_VERSION}
    MACOSX_BUNDLE_COPYRIGHT "The vk-layout developers")

# macdeployqt rewrites the tool's and the simulator's library paths too, so that all
# three load the frameworks in the bundle. Runs after every program is installed:
# this file is read last.
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/deploy-qt-$<CONFIG>.cmake CONTENT "
include(\"${QT_DEPLOY_SUPPORT}\")
qt_deploy_runtime_dependencies(
    EXECUTABLE vk-layout.app
    ADDITIONAL_EXECUTABLES
        vk-layout.app/Contents/MacOS/$<TARGET_FILE_NAME:vk-layout-cli>
        vk-layout.app/Contents/MacOS/$<TARGET_FILE_NAME:vk-unit-sim>)
")
install(SCRIPT ${PROJECT_BINARY_DIR}/deploy-qt-$<CONFIG>.cmake)

set(CPACK_GENERATOR DragNDrop)
set(CPACK_DMG_VOLUME_NAME vk-layout)
set(CPACK_DMG_FORMAT UDZO)
