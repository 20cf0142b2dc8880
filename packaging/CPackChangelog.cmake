# Run by cpack once the package's files are staged: adds the change log, naming the
# maintainer of this package, compressed without a time stamp.
set(doc "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/${CPACK_PACKAGE_NAME}")
set(RABINEKU_MAINTAINER "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")
file(MAKE_DIRECTORY "${doc}")
configure_file("${CPACK_RABINEKU_CHANGELOG_SOURCE}" "${doc}/changelog" @ONLY)
execute_process(COMMAND gzip -9nf "${doc}/changelog" COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "Added ${doc}/changelog.gz")
