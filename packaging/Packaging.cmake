# Installation where a desktop expects the program, and the Debian package.
#
#   bin/sentova                                  the program
#   share/applications/sentova.desktop           its menu entry
#   share/icons/hicolor/32x32/apps/sentova.png   its icon
#
# The program reads ./sentova below the directory it is started in; a
# desktop's launcher starts it in the user's home directory.
include(GNUInstallDirs)

install(TARGETS sentova RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/sentova.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/ui/pictures/sentova.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)

# The three files land where they belong under a fresh prefix.
add_test(NAME install_puts_files_in_place
         COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR}
                 -DPREFIX=${PROJECT_BINARY_DIR}/install-check
                 -P ${CMAKE_CURRENT_LIST_DIR}/CheckInstall.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sentova)
set(CPACK_PACKAGE_VENDOR "Sentova")
set(CPACK_PACKAGE_CONTACT "Sentova team <team@sentova.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Operator's desktop program of the Sentova Alarm System")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Shows the surveillance units of a Sentova installation and their devices as a tree, "
    "edits a device's measurement interval and alarm limits and the alarm unit's alarm "
    "targets. It reads and writes the configuration below ./sentova in the directory it "
    "is started in.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
