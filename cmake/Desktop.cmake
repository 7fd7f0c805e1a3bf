# What installing adds beside the programs: the icon, desktop entry, AppStream metadata, manual
# pages and shell completion. The icon's PNGs are drawn from its SVG at build time.
# Debian keeps a package's documents under its own name, not the project's.
if(NOT CMAKE_INSTALL_DOCDIR)
  set(CMAKE_INSTALL_DOCDIR share/doc/proseloom)
endif()
include(GNUInstallDirs)

set(PROSELOOM_DESKTOP_ID org.proseloom.ProseLoom)
set(PROSELOOM_ICON_SVG ${PROJECT_SOURCE_DIR}/data/icons/${PROSELOOM_DESKTOP_ID}.svg)
set(PROSELOOM_ICON_DIR ${PROJECT_BINARY_DIR}/data/icons)
set(PROSELOOM_ICON_SIZES 16 22 24 32 48 64 128 256)

# proseloom_draw_icons(out_var): the rules drawing <size>.png of every icon size into
# PROSELOOM_ICON_DIR; out_var gets the files. Call it where a target uses them.
function(proseloom_draw_icons out)
  find_program(RSVG_CONVERT rsvg-convert REQUIRED)
  set(pngs)
  foreach(size IN LISTS PROSELOOM_ICON_SIZES)
    set(png ${PROSELOOM_ICON_DIR}/${size}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROSELOOM_ICON_DIR}
      COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${PROSELOOM_ICON_SVG}
      DEPENDS ${PROSELOOM_ICON_SVG} VERBATIM)
    list(APPEND pngs ${png})
  endforeach()
  set(${out} ${pngs} PARENT_SCOPE)
endfunction()

# The release named by project(VERSION): its date goes into the AppStream metadata and the
# package's changelog.
set(PROSELOOM_RELEASE_DATE 2026-12-14)
set(PROSELOOM_RELEASE_DAY "Mon, 14 Dec 2026 12:00:00 +0000")
set(PROSELOOM_HOMEPAGE "https://proseloom.org" CACHE STRING "The project's web address")
set(PROSELOOM_MAINTAINER "ProseLoom maintainers <maintainers@proseloom.org>" CACHE STRING
  "Who answers for the package")
