# make package: a Debian package of what `cmake --install` puts in place (CPack), with its
# dependencies found by dpkg-shlibdeps. No maintainer scripts: Debian's triggers refresh the menu,
# icon cache, manual index and AppStream pool.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME proseloom)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "ProseLoom developers")
set(CPACK_PACKAGE_CONTACT "${PROSELOOM_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compose many Chinese web articles from templates")
# Lines of a package description stay within 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "ProseLoom (澄岫·文句织机) composes large numbers of Chinese web articles:"
  "templates hold references to elements (text blocks, random characters,"
  "sequences, numbers, dates) that a generation run expands again and again into"
  "different articles, each titled from its own text and written as a file."
  "Around the composer sit text tools, web tools and an article viewer."
  "."
  "The package holds the desktop program proseloom and the command line"
  "proseloom-cli.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROSELOOM_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Chinese glyphs for the windows.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
# Installing and packaging take the programs as built (make package builds them first) instead
# of building the whole tree with every test and benchmark.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
