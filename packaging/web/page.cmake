# Lays out the page's files in the build folder once emscripten has written the program and its
# data, and zips them for a game portal:
#   cmake -DDIR=build -DSOURCE=packaging/web -DICONS=host/icons/hicolor -DSCREENSHOT=shot.png
#         -DZIP=name.zip -P page.cmake
# The program, its wasm and its data are packed with gzip (-n: no name or time in them), as a
# browser unpacks that by itself; each is fetched by a name that carries its digest, and the page
# learns their sizes and digests. The cache's name is the build's: a digest of every file.
set(page_files index.html touch.js touch.css sw.js marlo-and-wren.webmanifest icon-192.png icon-512.png
    screenshot.png)
set(files_json "")
set(build_sums "")
foreach(kind js wasm data)
  set(name marlo-and-wren.${kind})
  execute_process(COMMAND gzip -9 -n -c ${DIR}/${name} OUTPUT_FILE ${DIR}/${name}.gz
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not pack ${name}")
  endif()
  file(SIZE ${DIR}/${name} unpacked)
  file(SIZE ${DIR}/${name}.gz size)
  file(SHA256 ${DIR}/${name} sha256)
  string(SUBSTRING ${sha256} 0 16 version)
  if(kind STREQUAL "data")
    set(what "the game's data")
  else()
    set(what "the game's program file")
  endif()
  string(APPEND files_json "${kind}: { url: '${name}.gz?${version}', what: \"${what}\", size: ${size}, "
         "unpacked: ${unpacked}, sha256: '${sha256}' },\n    ")
  string(APPEND build_sums ${sha256})
  list(APPEND page_files ${name}.gz)
endforeach()
set(MW_FILES "{\n    ${files_json}}")

# The tab's icon is in the page itself: one request fewer, and there offline too.
execute_process(COMMAND base64 -w0 ${ICONS}/48x48/apps/marlo-and-wren.png OUTPUT_VARIABLE MW_TAB_ICON
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "base64 could not read the tab's icon")
endif()
file(COPY_FILE ${ICONS}/192x192/apps/marlo-and-wren.png ${DIR}/icon-192.png ONLY_IF_DIFFERENT)
file(COPY_FILE ${ICONS}/512x512/apps/marlo-and-wren.png ${DIR}/icon-512.png ONLY_IF_DIFFERENT)
file(COPY_FILE ${SCREENSHOT} ${DIR}/screenshot.png ONLY_IF_DIFFERENT)
foreach(source ${SOURCE}/index.html ${SOURCE}/touch.js ${SOURCE}/touch.css ${SOURCE}/sw.js
       ${SOURCE}/marlo-and-wren.webmanifest
       ${ICONS}/48x48/apps/marlo-and-wren.png ${DIR}/icon-192.png ${DIR}/icon-512.png)
  file(SHA256 ${source} sha256)
  string(APPEND build_sums ${sha256})
endforeach()
string(SHA256 build ${build_sums})
string(SUBSTRING ${build} 0 16 build)
set(MW_CACHE marlo-and-wren-${build})
configure_file(${SOURCE}/index.html ${DIR}/index.html @ONLY)
configure_file(${SOURCE}/sw.js ${DIR}/sw.js @ONLY)
configure_file(${SOURCE}/marlo-and-wren.webmanifest ${DIR}/marlo-and-wren.webmanifest COPYONLY)
configure_file(${SOURCE}/touch.js ${DIR}/touch.js COPYONLY)
configure_file(${SOURCE}/touch.css ${DIR}/touch.css COPYONLY)

# The same files give the same zip: the entries in a fixed order, all dated alike.
file(REMOVE ${DIR}/${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip "--mtime=1980-01-02 00:00:00 UTC"
                        ${page_files}
                WORKING_DIRECTORY ${DIR} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not write ${ZIP}")
endif()
