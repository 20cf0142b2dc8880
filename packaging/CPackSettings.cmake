# The Debian package, made by `scripts/package` (cpack) from the install rules.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rabineku)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Rabineku developers")
# The maintainer is a setting of the package step, read when cpack runs (CPackProject.cmake):
# RABINEKU_MAINTAINER, or else DEBFULLNAME and DEBEMAIL.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackProject.cmake)
set(CPACK_RABINEKU_CHANGELOG_SOURCE ${CMAKE_CURRENT_LIST_DIR}/changelog.in)
set(CPACK_RABINEKU_INSTALL_APPDIR ${RABINEKU_INSTALL_APPDIR})
set(CPACK_RABINEKU_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/CPackStaged.cmake)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "disposal-site cost finder for public construction works")
# Lines of the long description stay within 80 columns.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "For one job site, one kind of construction waste and one way of hauling it,\n\
finds the registered disposal site where disposal plus haulage is cheapest,\n\
under the construction-package or the labour-productivity estimating method.\n\
Includes the window (ラビネク), the command-line tool rabineku-calc, the data\n\
tool rabineku-datatool and the reference data.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The packages are found by dpkg-shlibdeps from the libraries the executables link; the
# browser engine's own package names its helper process and resources (libqt6webenginecore6
# brings libqt6webenginecore6-bin and libqt6webengine6-data). The map tab's library is the
# system's (data/CMakeLists.txt). A font with the Japanese characters of every caption is
# recommended.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Saved estimates are kept through Qt's SQLite driver, or an office's through its PostgreSQL
# driver: plugins no executable links.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql")
# Road data is imported and routed by Routino's programs (planetsplitter, routino-router),
# run as separate programs, never linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}, routino")
if(RABINEKU_GUI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}, libjs-leaflet")
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
# Installed programs carry no debugging information.
set(CPACK_STRIP_FILES ON)
# /etc/rabineku/WebDataDef.ini is the administrator's to edit: dpkg keeps the edits on upgrade.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/conffiles)
include(CPack)
