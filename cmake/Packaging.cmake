# Installing and packaging: `make package` builds tarkamon_<version>_<arch>.deb with CPack's DEB generator.
# The programs go to <prefix>/bin, the assets to <prefix>/share/tarkamon (where engine::paths finds them beside
# <prefix>/bin), and the desktop files (entry, icons, AppStream metainfo, manual pages, systemd unit) to their
# freedesktop and Debian places. Icons, manual pages and the metainfo are made at build time from their sources in
# packaging/, so they follow the art, the programs' --help and the version.
include(GNUInstallDirs)

find_program(TARKAMON_HELP2MAN help2man)
find_program(TARKAMON_RSVG_CONVERT rsvg-convert)
find_program(TARKAMON_GZIP gzip REQUIRED)
find_package(Python3 COMPONENTS Interpreter REQUIRED)
if(NOT TARKAMON_HELP2MAN OR NOT TARKAMON_RSVG_CONVERT)
  message(FATAL_ERROR "help2man and rsvg-convert are needed for the manual pages and icons (scripts/install-deps.sh)")
endif()

set(TARKAMON_APP_ID org.tarkamon.Tarkamon)
set(TARKAMON_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(TARKAMON_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${TARKAMON_PACKAGING_OUT})

# Both programs say their release with --version.
target_compile_definitions(tarkamon-server PRIVATE TARKAMON_VERSION="${PROJECT_VERSION}")

# --- the icon: composed from the mascot's art, rendered at each hicolor size --------------------------------------
set(icon_svg ${TARKAMON_PACKAGING_OUT}/icons/tarkamon.svg)
set(icon_mascot ${CMAKE_SOURCE_DIR}/assets/tutorial/mirzolan_happy.svg)
add_custom_command(
  OUTPUT ${icon_svg}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TARKAMON_PACKAGING_OUT}/icons
  COMMAND Python3::Interpreter ${TARKAMON_PACKAGING_DIR}/icon/make_icon.py ${icon_mascot} ${icon_svg}
  DEPENDS ${TARKAMON_PACKAGING_DIR}/icon/make_icon.py ${icon_mascot}
  COMMENT "Composing the application icon")
set(TARKAMON_ICON_SIZES 48 128 256 512)
set(icon_files ${icon_svg})
foreach(size ${TARKAMON_ICON_SIZES})
  set(png ${TARKAMON_PACKAGING_OUT}/icons/tarkamon-${size}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${TARKAMON_RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${icon_svg}
    DEPENDS ${icon_svg}
    COMMENT "Rendering the ${size} px icon")
  list(APPEND icon_files ${png})
endforeach()

# --- manual pages from each program's --help and --version, with the sections --help has no place for -----------
set(man_files)
foreach(program tarkamon tarkamon-server)
  set(page ${TARKAMON_PACKAGING_OUT}/man/${program}.6)
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TARKAMON_PACKAGING_OUT}/man
    COMMAND ${TARKAMON_HELP2MAN} --no-info --section=6 --include=${TARKAMON_PACKAGING_DIR}/man/${program}.h2m
            --output=${page} $<TARGET_FILE:${program}>
    COMMAND ${TARKAMON_GZIP} -9nf ${page}
    DEPENDS ${program} ${TARKAMON_PACKAGING_DIR}/man/${program}.h2m
    COMMENT "Writing the manual page ${program}(6)")
  list(APPEND man_files ${page}.gz)
endforeach()

add_custom_target(packaging_files ALL DEPENDS ${icon_files} ${man_files})

# --- AppStream metainfo with screenshots from the tour -------------------------------------------------------------
# AppStream wants screenshots at a web address; the pictures themselves ship in <prefix>/share/tarkamon/screenshots,
# and this setting says where they are published. The default host is a reserved name (RFC 2606), never anyone's.
set(TARKAMON_SCREENSHOT_BASE_URL "https://tarkamon.example/screenshots"
    CACHE STRING "Web address the metainfo's screenshots are published under")
# The release date defaults to the day the build directory was first configured (SOURCE_DATE_EPOCH, when set, fixes
# it for a reproducible build).
string(TIMESTAMP tarkamon_today "%Y-%m-%d" UTC)
set(TARKAMON_RELEASE_DATE "${tarkamon_today}" CACHE STRING "Date of this release in the metainfo (YYYY-MM-DD)")
# name in the tour | caption
set(TARKAMON_SCREENSHOTS "Game_match|A match on the hex map against the bot"
                         "Game_preview_question|A question of the match" "Menu_page2_home|The main menu")
set(TARKAMON_METAINFO_SCREENSHOTS "")
set(screenshot_files)
set(tour_files)
set(default_attr " type=\"default\"")
foreach(entry ${TARKAMON_SCREENSHOTS})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 shot)
  list(GET parts 1 caption)
  string(APPEND TARKAMON_METAINFO_SCREENSHOTS
         "    <screenshot${default_attr}>\n      <caption>${caption}</caption>\n"
         "      <image type=\"source\" width=\"540\" height=\"960\">${TARKAMON_SCREENSHOT_BASE_URL}/${shot}.png</image>\n"
         "    </screenshot>\n")
  set(default_attr "")
  list(APPEND screenshot_files ${TARKAMON_PACKAGING_OUT}/screenshots/${shot}.png)
  list(APPEND tour_files ${TARKAMON_PACKAGING_OUT}/tour/${shot}.png)
endforeach()
string(STRIP "${TARKAMON_METAINFO_SCREENSHOTS}" TARKAMON_METAINFO_SCREENSHOTS)
set(TARKAMON_METAINFO_SCREENSHOTS "    ${TARKAMON_METAINFO_SCREENSHOTS}")
configure_file(${TARKAMON_PACKAGING_DIR}/${TARKAMON_APP_ID}.metainfo.xml.in
               ${TARKAMON_PACKAGING_OUT}/${TARKAMON_APP_ID}.metainfo.xml @ONLY)

# The tour draws every screen headless with the embedded backend (a real match against the bot included); the
# package keeps a few of them. Its data stays in the build tree. It takes a minute or two, so it is not part of
# `all`: `make package` builds it first (target packaging_screenshots), and it is drawn again when the client changes.
set(tour_dir ${TARKAMON_PACKAGING_OUT}/tour)
add_custom_command(
  OUTPUT ${screenshot_files}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${tour_dir} ${TARKAMON_PACKAGING_OUT}/tour-data
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TARKAMON_PACKAGING_OUT}/screenshots
  COMMAND ${CMAKE_COMMAND} -E env TARKAMON_DATA_DIR=${TARKAMON_PACKAGING_OUT}/tour-data
          TARKAMON_CONFIG_DIR=${TARKAMON_PACKAGING_OUT}/tour-config $<TARGET_FILE:tarkamon> --headless --tour ${tour_dir}
  COMMAND ${CMAKE_COMMAND} -E copy ${tour_files} ${TARKAMON_PACKAGING_OUT}/screenshots
  DEPENDS tarkamon
  COMMENT "Drawing the screenshots for the package (the tour)"
  VERBATIM)
add_custom_target(packaging_screenshots DEPENDS ${screenshot_files})

# --- what is installed -----------------------------------------------------------------------------------------------
install(TARGETS tarkamon tarkamon-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET tarkamon-load)
  install(TARGETS tarkamon-load RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tarkamon)
install(FILES ${screenshot_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/tarkamon/screenshots)
install(FILES ${TARKAMON_PACKAGING_DIR}/tarkamon.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TARKAMON_PACKAGING_OUT}/${TARKAMON_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${TARKAMON_ICON_SIZES})
  install(FILES ${TARKAMON_PACKAGING_OUT}/icons/tarkamon-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME tarkamon.png)
endforeach()
install(FILES ${man_files} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# systemd's own directory for units shipped by packages; enabling the service is the administrator's choice.
install(FILES ${TARKAMON_PACKAGING_DIR}/tarkamon-server.service DESTINATION lib/systemd/system)

# --- the Debian package ------------------------------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarkamon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tarkamon developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-player quiz game of territory, in Persian")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # tarkamon_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# A reserved domain (RFC 2606): no one's real address.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Tarkamon developers <maintainers@tarkamon.invalid>")
# The long description; CPack indents it and marks the empty line as a paragraph break.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[
Two players, or a player and a bot, share a hex map; on their turn a player
opens a tile within reach, answers its multiple-choice question, and a right
answer captures the tile and its gold.

This package holds the client (tarkamon), the game backend (tarkamon-server,
with a systemd service installed disabled) and its load tool (tarkamon-load).]=])
# The libraries are found by dpkg-shlibdeps; what the programs load that is not a library is named here: the
# fonts the text layer asks fontconfig for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-core")
# The client's HTTPS calls check certificates against the system's authorities.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ca-certificates")
include(CPack)
