# Read by cpack when it makes the package: the Maintainer field from the
# environment, as dch and debmake take it. DEBEMAIL (or EMAIL) is the address,
# or "Name <address>"; DEBFULLNAME (or NAME) the name. Without them the
# package is not made: no address is ever made up.
set(name "$ENV{DEBFULLNAME}")
if(name STREQUAL "")
  set(name "$ENV{NAME}")
endif()
set(mail "$ENV{DEBEMAIL}")
if(mail STREQUAL "")
  set(mail "$ENV{EMAIL}")
endif()
if(mail MATCHES "^(.*[^ ]) *<([^<>]+)>$")
  if(name STREQUAL "")
    set(name "${CMAKE_MATCH_1}")
  endif()
  set(mail "${CMAKE_MATCH_2}")
endif()
if(name STREQUAL "" OR NOT mail MATCHES "^[^@ ]+@[^@ ]+$")
  message(FATAL_ERROR
          "The package needs its maintainer: set DEBFULLNAME to your name and DEBEMAIL to "
          "your e-mail address, e.g. DEBFULLNAME='Ann Example' DEBEMAIL=ann@example.org "
          "cmake --workflow --preset package")
endif()
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${name} <${mail}>")
set(CPACK_PACKAGE_CONTACT "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")
