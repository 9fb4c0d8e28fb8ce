# Writes the site's service worker from its template: every other file of the
# site with its SHA-256, and a version made of them all, so that a new build
# of any file is a new worker. Run at build time, and by the browser tests on
# a changed copy of the site:
#   cmake -DSITE=dir -DTEMPLATE=service-worker.js.in -P service_worker_list.cmake
set(worker service-worker.js)
file(GLOB names RELATIVE ${SITE} ${SITE}/*)
list(SORT names)
set(entries)
set(all)
foreach(name ${names})
  if(name STREQUAL worker OR IS_DIRECTORY ${SITE}/${name})
    continue()
  endif()
  file(SHA256 ${SITE}/${name} hash)
  list(APPEND entries "\n  \"${name}\": \"${hash}\"")
  string(APPEND all "${name} ${hash}\n")
endforeach()
list(JOIN entries "," KRADOX_SITE_FILES)
set(KRADOX_SITE_FILES "{${KRADOX_SITE_FILES}\n}")
string(SHA256 version "${all}")
string(SUBSTRING ${version} 0 16 KRADOX_SITE_VERSION)
configure_file(${TEMPLATE} ${SITE}/${worker} @ONLY)
