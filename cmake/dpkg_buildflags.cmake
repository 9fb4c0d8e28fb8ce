# The compiler and linker flags Debian builds its packages with, as
# dpkg-buildflags gives them on this machine, with all of its hardening
# (hardening=+all: stack protector, _FORTIFY_SOURCE, format checks, PIE, RELRO
# and immediate binding), added before any target is made. The package
# preset turns this on; a build without dpkg-buildflags says so and stops.
find_program(KRADOX_DPKG_BUILDFLAGS_EXECUTABLE dpkg-buildflags)
if(NOT KRADOX_DPKG_BUILDFLAGS_EXECUTABLE)
  message(FATAL_ERROR "KRADOX_DPKG_BUILDFLAGS needs dpkg-buildflags (apt-get install dpkg-dev)")
endif()

# The flags are asked for in the source tree, so that -ffile-prefix-map maps
# the sources' own path away.
function(kradox_dpkg_buildflag flag out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${KRADOX_DPKG_BUILDFLAGS_EXECUTABLE} --get ${flag}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE value
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

kradox_dpkg_buildflag(CPPFLAGS cppflags)
kradox_dpkg_buildflag(CXXFLAGS cxxflags)
kradox_dpkg_buildflag(LDFLAGS ldflags)
string(APPEND CMAKE_CXX_FLAGS " ${cppflags} ${cxxflags}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${ldflags}")
string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${ldflags}")
string(APPEND CMAKE_MODULE_LINKER_FLAGS " ${ldflags}")
message(STATUS "Debian's build flags: ${cppflags} ${cxxflags} | ${ldflags}")
