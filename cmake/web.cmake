# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# The program for web browsers, built with emscripten (emcmake cmake
# -DKALORIX_WEB=ON): the toolkit-free program with the browser backend, and
# beside it everything the page loads, in one folder of static files that
# any web server can host: web/ in the build folder.

if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "KALORIX_WEB needs emscripten: emcmake cmake -S . -B build-web -DKALORIX_WEB=ON")
endif()

set(KALORIX_WEB_DIR ${CMAKE_BINARY_DIR}/web)
set(KALORIX_SHELL ${CMAKE_SOURCE_DIR}/src/web/shell)

# Native WebAssembly exceptions (every current browser has them): the items
# catch the timer service's refusal.
foreach(t kalorix_rules kalorix_core)
  target_compile_options(${t} PUBLIC -fwasm-exceptions)
endforeach()

add_executable(kalorix_web
  src/web/main.cpp
  src/web/web_backend.cpp
  src/web/web_form.cpp
  src/web/bench_state.cpp
  src/web/bench_reading.cpp
  tests/support/invariants.cpp
)
target_link_libraries(kalorix_web PRIVATE kalorix_core)
# The bench's invariants, the same the desktop's random-input test checks,
# for the page's tests to ask after every event.
target_include_directories(kalorix_web PRIVATE ${CMAKE_SOURCE_DIR}/tests)
set_target_properties(kalorix_web PROPERTIES OUTPUT_NAME kalorix SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${KALORIX_WEB_DIR})
target_link_options(kalorix_web PRIVATE
  -fwasm-exceptions --no-entry
  -sMODULARIZE=1 -sEXPORT_NAME=KalorixModule -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1 -sFILESYSTEM=0 -sDYNAMIC_EXECUTION=0
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8,HEAPU8)
# Debian's emscripten runs its JavaScript optimiser with node, which finds
# Debian's acorn only there.
set_property(TARGET kalorix_web PROPERTY CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# The fonts the desktop draws with, from Debian's packages, compressed
# without loss (WOFF2), with their licences.
find_program(KALORIX_WOFF2 woff2_compress REQUIRED)
find_file(KALORIX_FONT_SANS DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_file(KALORIX_FONT_ARIAL LiberationSans-Bold.ttf PATHS /usr/share/fonts/truetype/liberation REQUIRED NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
set(KALORIX_WEB_FONTS)
foreach(font ${KALORIX_FONT_SANS} ${KALORIX_FONT_ARIAL})
  get_filename_component(stem ${font} NAME_WE)
  set(out ${KALORIX_WEB_DIR}/fonts/${stem}.woff2)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KALORIX_WEB_DIR}/fonts
    COMMAND ${CMAKE_COMMAND} -E copy ${font} ${CMAKE_BINARY_DIR}/${stem}.ttf
    COMMAND ${KALORIX_WOFF2} ${CMAKE_BINARY_DIR}/${stem}.ttf
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/${stem}.woff2 ${out}
    DEPENDS ${font} VERBATIM)
  list(APPEND KALORIX_WEB_FONTS ${out})
endforeach()
foreach(pkg fonts-dejavu-core fonts-liberation)
  set(out ${KALORIX_WEB_DIR}/fonts/${pkg}.copyright.txt)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/${pkg}/copyright ${out}
    DEPENDS /usr/share/doc/${pkg}/copyright VERBATIM)
  list(APPEND KALORIX_WEB_FONTS ${out})
endforeach()

# The page, its script and style; the pictures in one file (decoded by the
# page before the program starts), the glyphs, the icons and the sound.
# The page's script is in parts, one concern each, in this order: each takes
# what it uses from those before it; shell.js, the start, comes last (and in
# the folder the offline copy's registration, which the one file skips). They
# are given to the browser as one script, kalorix-page.js: one request
# instead of twenty.
set(KALORIX_PAGE_SCRIPTS page.js pictures.js letters.js wake.js sound.js hints.js menus.js messages.js
  session.js files.js picture.js documents.js layout.js access.js reading.js surface.js pointer.js keyboard.js clock.js keys.js shell.js)
list(TRANSFORM KALORIX_PAGE_SCRIPTS PREPEND ${KALORIX_SHELL}/ OUTPUT_VARIABLE KALORIX_PAGE_SCRIPT_FILES)
list(PREPEND KALORIX_PAGE_SCRIPT_FILES ${CMAKE_BINARY_DIR}/catalogues.js ${KALORIX_SHELL}/lang.js)
set(KALORIX_PAGE_HEAD [=[<link rel="icon" href="icons/APP.png">
<link rel="manifest" href="manifest.webmanifest">
<link rel="stylesheet" href="kalorix.css">
<script src="kalorix.js" defer></script>
<script src="kalorix-page.js" defer></script>
<link rel="preload" href="kalorix.wasm" as="fetch" type="application/wasm" crossorigin>
<link rel="preload" href="fonts/LiberationSans-Bold.woff2" as="font" type="font/woff2" crossorigin>
<link rel="preload" href="pictures.bin" as="fetch" crossorigin>
<link rel="preload" href="letters.json" as="fetch" crossorigin>]=])
set(KALORIX_PAGE_END "")
configure_file(${KALORIX_SHELL}/index.html.in ${KALORIX_WEB_DIR}/index.html @ONLY)
# Debian's own Python, which has Debian's FreeType binding (python3-freetype).
find_program(KALORIX_PYTHON python3 PATHS /usr/bin REQUIRED NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
file(GLOB KALORIX_WEB_PICTURES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/pictures/*.png)
add_custom_command(OUTPUT ${KALORIX_WEB_DIR}/pictures.bin
  COMMAND ${KALORIX_PYTHON} ${CMAKE_SOURCE_DIR}/src/web/pack_pictures.py
          ${KALORIX_WEB_DIR}/pictures.bin ${KALORIX_WEB_PICTURES}
  DEPENDS ${CMAKE_SOURCE_DIR}/src/web/pack_pictures.py ${KALORIX_WEB_PICTURES} VERBATIM)

# The letters of TextOut, made from the desktop's fonts as the desktop makes
# them: the stopwatch's Arial (Liberation Sans Bold) and the default MS Sans
# Serif (DejaVu Sans), 8 points at 96 dots per inch.
add_custom_command(OUTPUT ${KALORIX_WEB_DIR}/letters.json
  COMMAND ${KALORIX_PYTHON} ${CMAKE_SOURCE_DIR}/src/web/make_letters.py ${KALORIX_WEB_DIR}/letters.json
          "Arial:11:bold:${KALORIX_FONT_ARIAL}" "MS Sans Serif:11:regular:${KALORIX_FONT_SANS}"
  DEPENDS ${CMAKE_SOURCE_DIR}/src/web/make_letters.py ${KALORIX_FONT_ARIAL} ${KALORIX_FONT_SANS} VERBATIM)

file(GLOB KALORIX_WEB_STATIC CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/resources/glyphs/*.png
  ${CMAKE_SOURCE_DIR}/resources/icons/*.png)
set(KALORIX_WEB_FILES ${KALORIX_WEB_FONTS} ${KALORIX_WEB_DIR}/pictures.bin ${KALORIX_WEB_DIR}/letters.json)
foreach(f ${KALORIX_WEB_STATIC})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/resources ${f})
  set(out ${KALORIX_WEB_DIR}/${rel})
  add_custom_command(OUTPUT ${out} COMMAND ${CMAKE_COMMAND} -E copy ${f} ${out} DEPENDS ${f} VERBATIM)
  list(APPEND KALORIX_WEB_FILES ${out})
endforeach()
add_custom_command(OUTPUT ${KALORIX_WEB_DIR}/kalorix-page.js
  COMMAND ${KALORIX_PYTHON} ${CMAKE_SOURCE_DIR}/src/web/make_page.py script ${KALORIX_WEB_DIR}/kalorix-page.js
          ${KALORIX_PAGE_SCRIPT_FILES} ${KALORIX_SHELL}/offline.js
  DEPENDS ${CMAKE_SOURCE_DIR}/src/web/make_page.py ${CMAKE_SOURCE_DIR}/src/web/build_output.py ${KALORIX_PAGE_SCRIPT_FILES} ${KALORIX_SHELL}/offline.js VERBATIM)
list(APPEND KALORIX_WEB_FILES ${KALORIX_WEB_DIR}/kalorix-page.js)
foreach(f ${KALORIX_SHELL}/manifest.webmanifest ${KALORIX_SHELL}/kalorix.css ${KALORIX_SHELL}/drag.svg ${CMAKE_SOURCE_DIR}/resources/burn.wav)
  get_filename_component(name ${f} NAME)
  set(out ${KALORIX_WEB_DIR}/${name})
  add_custom_command(OUTPUT ${out} COMMAND ${CMAKE_COMMAND} -E copy ${f} ${out} DEPENDS ${f} VERBATIM)
  list(APPEND KALORIX_WEB_FILES ${out})
endforeach()
# The installed app's icons, from the program's own.
set(KALORIX_WEB_ICONS ${KALORIX_WEB_DIR}/icons/app-192.png ${KALORIX_WEB_DIR}/icons/app-512.png
  ${KALORIX_WEB_DIR}/icons/app-maskable-512.png)
add_custom_command(OUTPUT ${KALORIX_WEB_ICONS}
  COMMAND ${KALORIX_PYTHON} ${CMAKE_SOURCE_DIR}/src/web/make_icons.py
          ${CMAKE_SOURCE_DIR}/resources/icons/APP.png ${KALORIX_WEB_DIR}/icons
  DEPENDS ${CMAKE_SOURCE_DIR}/src/web/make_icons.py ${CMAKE_SOURCE_DIR}/resources/icons/APP.png VERBATIM)
list(APPEND KALORIX_WEB_FILES ${KALORIX_WEB_ICONS})
add_custom_target(kalorix_web_files ALL DEPENDS ${KALORIX_WEB_FILES})
add_dependencies(kalorix_web kalorix_web_files)

# Last, the offline copy's service worker, listing every file of the folder
# under a version that is their digest (rewritten only when one changed).
add_custom_target(kalorix_web_offline ALL
  COMMAND ${KALORIX_PYTHON} ${CMAKE_SOURCE_DIR}/src/web/make_offline.py ${KALORIX_WEB_DIR} ${KALORIX_SHELL}/sw.js
  VERBATIM)
add_dependencies(kalorix_web_offline kalorix_web)

# The one-file page, kalorix.html beside the folder: everything the page
# loads in one file that a browser opens from a disk (a USB stick, a shared
# folder) with no server. Its link to a bench points to where the page is
# published, when the build is told.
set(KALORIX_PUBLIC_URL "" CACHE STRING "The address the page is published at (https://.../), for the one-file page's links")
if(KALORIX_PUBLIC_URL AND NOT KALORIX_PUBLIC_URL MATCHES "^https?://")
  message(FATAL_ERROR "KALORIX_PUBLIC_URL must be an http:// or https:// address: ${KALORIX_PUBLIC_URL}")
endif()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/kalorix.html
  COMMAND ${KALORIX_PYTHON} ${CMAKE_SOURCE_DIR}/src/web/make_page.py one-file ${CMAKE_BINARY_DIR}/kalorix.html
          ${KALORIX_SHELL}/index.html.in ${KALORIX_WEB_DIR} "${KALORIX_PUBLIC_URL}"
  DEPENDS ${CMAKE_SOURCE_DIR}/src/web/make_page.py ${CMAKE_SOURCE_DIR}/src/web/build_output.py ${KALORIX_SHELL}/index.html.in
          ${KALORIX_WEB_FILES} kalorix_web VERBATIM)
add_custom_target(kalorix_web_one_file ALL DEPENDS ${CMAKE_BINARY_DIR}/kalorix.html)
