# The Debian package, made by `scripts/package` (cpack) from the install rules.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rabineku)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Rabineku developers")
set(CPACK_PACKAGE_CONTACT "Rabineku developers <rabineku@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "disposal-site cost finder for public construction works")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "For one job site, one kind of construction waste and one way of hauling it, finds the\n\
registered disposal site where disposal plus haulage is cheapest, under the\n\
construction-package or the labour-productivity estimating method. Includes the\n\
window (ラビネク), the command-line tool rabineku-calc, the data tool\n\
rabineku-datatool and the reference data.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The packages are found by dpkg-shlibdeps from the libraries the executables link; the
# browser engine's own package names its helper process and resources (libqt6webenginecore6
# brings libqt6webenginecore6-bin and libqt6webengine6-data). A font with the Japanese
# characters of every caption is recommended.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Saved estimates are kept through Qt's SQLite driver, a plugin no executable links.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
# Installed programs carry no debugging information.
set(CPACK_STRIP_FILES ON)
include(CPack)
