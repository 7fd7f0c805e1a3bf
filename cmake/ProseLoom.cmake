# Shared build settings: every target of ours links proseloom_options.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
pkg_check_modules(OPENCC REQUIRED IMPORTED_TARGET opencc)
find_package(SQLite3 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(CURL REQUIRED)
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)

add_library(proseloom_options INTERFACE)
target_compile_options(proseloom_options INTERFACE -Wall -Wextra -Wshadow -Wnon-virtual-dtor
  -Wold-style-cast -Woverloaded-virtual -Wno-missing-field-initializers)
# Warnings fail the build only where the project's own commands ask for it (make, CI): a packager's
# plain Release build with another compiler must not stop at a new or false warning.
if(PROSELOOM_WERROR)
  target_compile_options(proseloom_options INTERFACE -Werror)
endif()
target_include_directories(proseloom_options INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(proseloom_options INTERFACE
  $<$<CONFIG:Debug>:_GLIBCXX_ASSERTIONS>
  QT_NO_CAST_FROM_ASCII QT_USE_QSTRINGBUILDER QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)

if(PROSELOOM_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Every test executable and what the tests start (make test builds this, not the benchmarks).
add_custom_target(proseloom-tests)

# proseloom_add_test(NAME name SOURCES a.cpp ... LIBS lib ... [GUI])
# One GoogleTest (or Qt Test with GUI) executable registered as one ctest test.
function(proseloom_add_test)
  cmake_parse_arguments(T "GUI" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  add_dependencies(proseloom-tests ${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE proseloom_options ${T_LIBS})
  if(NOT T_GUI)
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest GTest::gtest_main)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set(env "QT_QPA_PLATFORM=offscreen;PROSELOOM_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(T_GUI AND PROSELOOM_SANITIZE)
    # Qt WebEngine's Chromium frees some of its own objects with a sized delete of another type as
    # a web page closes; that check cannot be suppressed per library, so window tests go without
    # it (core and command-line tests keep it).
    list(APPEND env "ASAN_OPTIONS=new_delete_type_mismatch=0")
  endif()
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
endfunction()

# proseloom_add_module(name DIR dir LIBS ... [EXCLUDE file ...])
# A static library made of every .cpp of a folder.
function(proseloom_add_module name)
  cmake_parse_arguments(M "" "" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(ex IN LISTS M_EXCLUDE)
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  add_library(${name} STATIC ${srcs})
  target_link_libraries(${name} PUBLIC proseloom_options ${M_LIBS})
endfunction()

# proseloom_add_test_folder(prefix LIBS ...)
# Every test_*.cpp of the folder becomes one test executable and one ctest test.
function(proseloom_add_test_folder prefix)
  cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support_*.cpp)
  foreach(t IN LISTS tests)
    get_filename_component(base ${t} NAME_WE)
    proseloom_add_test(NAME ${prefix}_${base} SOURCES ${t} ${helpers}
      LIBS ${F_LIBS} proseloom_test_support)
  endforeach()
endfunction()
