# Run by cpack once the package's files are staged (after stripping): adds the change log,
# naming the maintainer of this package, compressed without a time stamp; and removes from
# the executables the compiler's notes that stripping keeps, as Debian's own tools do.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")
set(RABINEKU_MAINTAINER "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")
file(MAKE_DIRECTORY "${doc}")
configure_file("${CPACK_RABINEKU_CHANGELOG_SOURCE}" "${doc}/changelog" @ONLY)
execute_process(COMMAND gzip -9nf "${doc}/changelog" COMMAND_ERROR_IS_FATAL ANY)

foreach(program rabineku rabineku-calc rabineku-datatool)
  set(file "${root}/${CPACK_RABINEKU_INSTALL_APPDIR}/${program}")
  if(EXISTS "${file}")
    execute_process(COMMAND "${CPACK_RABINEKU_OBJCOPY}" --remove-section=.comment --remove-section=.note "${file}"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
