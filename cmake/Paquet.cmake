# The Debian package, built by scripts/package.sh: both programs, the desktop file and the icons,
# as `cmake --install` puts them under /usr. The packages of the libraries the programs link are
# found by dpkg-shlibdeps (Debian package dpkg-dev); what it cannot see is declared here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quernel)
set(CPACK_PACKAGE_VENDOR "Quernel")
set(CPACK_PACKAGE_CONTACT "Quernel <quernel@quernel.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "task lists that copy, delete and tidy folders")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Quernel runs task lists written one task a line: copy a folder by file masks and age or in\n"
    "update mode (optionally into a date-time folder), delete files by masks and age, create,\n"
    "delete or empty a folder, clear the read-only attribute, run an external program. Task\n"
    "lists are kept as text files; favourite ones run in one click from the window (quernel)\n"
    "or unattended from the command line (quernel-cli), each run writing a report.")
set(CPACK_DEBIAN_PACKAGE_NAME quernel)
# quernel_<version>_<architecture>.deb
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The toolkit loads its display plugin at run time, unseen by dpkg-shlibdeps: without it the
# window cannot open.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The toolkit's own French texts (choosers, standard buttons); the window works without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
include(CPack)
