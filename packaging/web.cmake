# SPDX-FileCopyrightText: 2026 Kestrin
# SPDX-License-Identifier: MIT
# Lays out the meter for the browser as one folder that any static web server
# serves as it is: the page, Qt's loader, the program's script and module,
# the icons a browser tab and a phone's home screen show, and the licences of
# what it ships. Each build leaves that folder in the build tree, and a zip
# of it beside.

set(window_title "Morvanta by Kestrin")
set(web_folder ${MORVANTA_WEB_FOLDER})
set(web_zip ${web_folder}.zip)
set(icon_svg ${CMAKE_CURRENT_SOURCE_DIR}/org.kestrin.morvanta.svg)
configure_file(web/index.html.in ${CMAKE_CURRENT_BINARY_DIR}/index.html @ONLY)
configure_file(web/manifest.webmanifest.in ${CMAKE_CURRENT_BINARY_DIR}/manifest.webmanifest @ONLY)

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
# Qt's licence texts, which scripts/build-qt-wasm keeps beside the Qt it built.
file(GLOB qt_licenses ${QT6_INSTALL_PREFIX}/licenses/*.txt)

add_custom_command(OUTPUT ${web_zip}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${web_folder}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${web_folder}/licenses/qt
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_BINARY_DIR}/index.html
            ${CMAKE_CURRENT_BINARY_DIR}/manifest.webmanifest ${icon_svg}
            $<TARGET_FILE:morvanta> $<TARGET_FILE_DIR:morvanta>/morvanta.wasm
            $<TARGET_FILE_DIR:morvanta>/qtloader.js ${web_folder}
    COMMAND ${RSVG_CONVERT} -w 192 -h 192 -o ${web_folder}/icon-192.png ${icon_svg}
    COMMAND ${RSVG_CONVERT} -w 512 -h 512 -o ${web_folder}/icon-512.png ${icon_svg}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSES/MIT.txt ${web_folder}/licenses
    COMMAND ${CMAKE_COMMAND} -E copy ${qt_licenses} ${web_folder}/licenses/qt
    COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}
            ${CMAKE_COMMAND} -E env TZ=UTC SOURCE_DATE_EPOCH=${source_date_epoch}
            ${CMAKE_COMMAND} -E tar cf ${web_zip} --format=zip morvanta-${PROJECT_VERSION}-web
    DEPENDS morvanta ${CMAKE_CURRENT_BINARY_DIR}/index.html
            ${CMAKE_CURRENT_BINARY_DIR}/manifest.webmanifest ${icon_svg}
    VERBATIM)
add_custom_target(web_folder ALL DEPENDS ${web_zip})
