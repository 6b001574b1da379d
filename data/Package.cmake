# `make package`: a Debian package of what `cmake --install` puts under /usr. Its dependencies are
# read from the libraries the program links (dpkg-shlibdeps), plus the one program it starts.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dialcove)
set(CPACK_PACKAGE_VENDOR "Murvel Works")
set(CPACK_PACKAGE_CONTACT "Murvel Works <dialcove@murvelworks.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${DIALCOVE_SUMMARY}")
# Lines under 80 characters, as the package tools show them.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "A global hot key or a click on the tray icon opens a small panel: type\n"
  "part of a name, company, e-mail address or number, pick a contact with\n"
  "the arrow keys, and copy its number, open a WhatsApp chat, send a message,\n"
  "call or write an e-mail. Dialcove reads the vCard files of an address\n"
  "book folder and never changes a contact.")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Built apart from its upstream: the first packaging of this version (its changelog.Debian says so).
set(CPACK_DEBIAN_PACKAGE_RELEASE ${DIALCOVE_PACKAGE_RELEASE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Links and addresses open through xdg-open.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils")
# Everything `cmake --install` puts, and the files for the package alone.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/"
                                 "${PROJECT_BINARY_DIR};${PROJECT_NAME};package;/")
include(CPack)
