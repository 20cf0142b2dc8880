# Read by cpack when it makes the package: the maintainer named in the package and its change
# log, a setting of the package step and never a made-up address. RABINEKU_MAINTAINER
# ("Name <address>") wins; else DEBEMAIL, with DEBFULLNAME in front when DEBEMAIL is a bare
# address, as Debian's own tools read them.
set(maintainer "$ENV{RABINEKU_MAINTAINER}")
if(maintainer STREQUAL "" AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
  if("$ENV{DEBEMAIL}" MATCHES "<" OR "$ENV{DEBFULLNAME}" STREQUAL "")
    set(maintainer "$ENV{DEBEMAIL}")
  else()
    set(maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
  endif()
endif()
if(maintainer STREQUAL "")
  message(FATAL_ERROR "The package needs its maintainer: set RABINEKU_MAINTAINER=\"Name <address>\" "
                      "(or DEBFULLNAME and DEBEMAIL) before running cpack or scripts/package.")
endif()
if(NOT maintainer MATCHES "^[^<>@]*[^<>@ ] <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
  message(FATAL_ERROR "The maintainer \"${maintainer}\" is not of the form \"Name <address>\" "
                      "with a full mail domain.")
endif()
set(CPACK_PACKAGE_CONTACT "${maintainer}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${maintainer}")
