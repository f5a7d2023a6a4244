# The game for the browser, built by emscripten (`make web`, scripts/web.sh): the page, the
# program's .js and .wasm, and the .data it preloads, side by side in the build folder, ready to be
# copied to any static web host.
set(MW_WEB_PREFIX "" CACHE PATH "Where scripts/web.sh installed SDL2 and SDL2_mixer for the browser")
set(MW_WEB_ASSETS "" CACHE PATH "The host's build folder whose images/ and SOUNDS/ the page preloads")
set(MW_WEB_PATCHES "" CACHE PATH "The folder of timidity.cfg and the MIDI patches the song uses")
foreach(folder MW_WEB_PREFIX MW_WEB_ASSETS MW_WEB_PATCHES)
  if(NOT IS_DIRECTORY "${${folder}}")
    message(FATAL_ERROR "${folder} must name a folder: build the browser's game with `make web`")
  endif()
endforeach()

# Linked by their paths: -lSDL2 and -lSDL2_mixer would switch on emscripten's own ports of them,
# which it downloads.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${MW_WEB_PREFIX}/include/SDL2
  INTERFACE_LINK_LIBRARIES ${MW_WEB_PREFIX}/lib/libSDL2.a)
add_library(PkgConfig::SDL2_MIXER INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2_MIXER PROPERTIES
  INTERFACE_LINK_LIBRARIES "${MW_WEB_PREFIX}/lib/libSDL2_mixer.a;PkgConfig::SDL2")

# toml++'s headers are the host's: emscripten's own search sees only its own sysroot.
find_path(TOMLPP_INCLUDE_DIR toml++/toml.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH
          REQUIRED)

# The preloaded files sit at the root of the page's file system, the program's own folder.
set(MW_DATA_FROM_PROGRAM .)
add_subdirectory(src)

# ASYNCIFY lets the frame's wait hand control back to the browser, so that the game keeps its own
# loop. Without threads, which a page has only with shared memory that plain hosting does not
# give. SDL's audio asks for two library functions by name, listed in a file of their own: CMake
# does not pass a "$" through to the link. Module.FS lets the tests put files in; Module.ENV lets the
# page give SDL its hints; the touch controls ask the game for the screen that shows and press the
# actions' keys.
target_link_options(marlo-and-wren PRIVATE
  -sASYNCIFY -sALLOW_MEMORY_GROWTH -sEXIT_RUNTIME -sENVIRONMENT=web -lidbfs.js
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/library_functions.json
  -sEXPORTED_RUNTIME_METHODS=[FS,ENV,UTF8ToString]
  -sEXPORTED_FUNCTIONS=[_main,_mw_screen,_mw_action_name,_mw_press_action]
  --js-library ${CMAKE_CURRENT_LIST_DIR}/library.js
  "SHELL:--preload-file ${MW_WEB_ASSETS}/images@/images"
  "SHELL:--preload-file ${MW_WEB_ASSETS}/SOUNDS@/SOUNDS"
  "SHELL:--preload-file ${MW_WEB_PATCHES}@/timidity")
set_target_properties(marlo-and-wren PROPERTIES SUFFIX .js
  LINK_DEPENDS "${MW_WEB_ASSETS}/assets.stamp;${MW_WEB_PATCHES}/timidity.cfg;${CMAKE_CURRENT_LIST_DIR}/library_functions.json;${CMAKE_CURRENT_LIST_DIR}/library.js")
# The page is written by hand (emscripten's own shell page crashes Debian's minifier). Once the
# program and its data are written, page.cmake packs them, writes the page, its touch controls, its
# service worker and manifest beside them, and zips the lot for a game portal.
set(page_sources index.html touch.js touch.css sw.js marlo-and-wren.webmanifest page.cmake)
list(TRANSFORM page_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
set(MW_WEB_ZIP marlo-and-wren-${PROJECT_VERSION}-web.zip)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/index.html ${CMAKE_BINARY_DIR}/${MW_WEB_ZIP}
  COMMAND ${CMAKE_COMMAND} -DDIR=${CMAKE_BINARY_DIR} -DSOURCE=${CMAKE_CURRENT_LIST_DIR}
          -DICONS=${MW_WEB_ASSETS}/icons/hicolor -DSCREENSHOT=${CMAKE_SOURCE_DIR}/docs/screenshot.png
          -DZIP=${MW_WEB_ZIP} -P ${CMAKE_CURRENT_LIST_DIR}/page.cmake
  DEPENDS marlo-and-wren ${page_sources} ${CMAKE_SOURCE_DIR}/docs/screenshot.png
  COMMENT "Writing index.html and ${MW_WEB_ZIP}"
  VERBATIM)
add_custom_target(web-page ALL DEPENDS ${CMAKE_BINARY_DIR}/index.html)
