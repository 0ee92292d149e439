# Helpers shared by every CMakeLists of the tree.

# An installation (cmake --install <build> --prefix <dir>) has the build
# tree's shape below <prefix>/lib/taluvo: the program folder bin/ holds what
# build/bin holds (the program, its libraries, Themes/), ResourceData/ beside
# it what build/ResourceData holds. <prefix>/bin/taluvo links to the program;
# the desktop entry, MIME type and icons go to <prefix>/share.
set(TALUVO_INSTALL_ROOT lib/taluvo)
set(TALUVO_INSTALL_DIR ${TALUVO_INSTALL_ROOT}/bin)
# The installed binaries find the libraries of their own folder.
set(CMAKE_INSTALL_RPATH "$ORIGIN")

# taluvo_add_library_module(<target> <static logic target> [NO_INSTALL] <factory sources...>)
# A shared library in the program folder that adds only its extern "C" factories
# to a static target holding the logic; a version script keeps every other
# symbol local. It is installed in the program folder unless NO_INSTALL (a
# library that only tests load).
function(taluvo_add_library_module target logic)
  cmake_parse_arguments(ARG "NO_INSTALL" "" "" ${ARGN})
  add_library(${target} SHARED ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${target} PRIVATE ${logic})
  set_target_properties(${target} PROPERTIES PREFIX "lib" OUTPUT_NAME ${target})
  target_link_options(${target} PRIVATE
    -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/exports.map -Wl,--no-undefined)
  if(NOT ARG_NO_INSTALL)
    install(TARGETS ${target} LIBRARY DESTINATION ${TALUVO_INSTALL_DIR})
  endif()
endfunction()

# taluvo_install_program(<executable target>)
# The program itself, installed in the program folder beside its libraries,
# and a relative link to it in <prefix>/bin.
function(taluvo_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${TALUVO_INSTALL_DIR})
  set(link ${CMAKE_BINARY_DIR}/install-links/${target})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links)
  file(CREATE_LINK ../${TALUVO_INSTALL_DIR}/${target} ${link} SYMBOLIC)
  install(PROGRAMS ${link} DESTINATION bin)
endfunction()

# taluvo_link_heap(<executable target>)
# The executable allocates through jemalloc, its memory on transparent huge
# pages (Common/Base/HeapSettings.cpp): the program and the benchmarks of the
# calculation. Not under the sanitizers, which bring their own allocator.
find_library(TALUVO_JEMALLOC_LIBRARY jemalloc)
function(taluvo_link_heap target)
  if(TALUVO_SANITIZE OR TALUVO_TSAN)
    return()
  endif()
  if(NOT TALUVO_JEMALLOC_LIBRARY)
    message(FATAL_ERROR "jemalloc not found (Debian: libjemalloc-dev)")
  endif()
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/Common/Base/HeapSettings.cpp)
  target_link_libraries(${target} PRIVATE ${TALUVO_JEMALLOC_LIBRARY})
endfunction()

# taluvo_add_test(<source file> [WIDGETS] LIBS <libraries...> [PROPERTIES <name value...>])
# One test program per test file, named after its path below Tests/; its
# tests are discovered by CTest (with the given test properties). WIDGETS
# links the test main that creates a QApplication (offscreen platform) and
# turns on moc for the test.
function(taluvo_add_test file)
  cmake_parse_arguments(ARG "WIDGETS" "" "LIBS;PROPERTIES" ${ARGN})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/Tests ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  string(REPLACE "/" "_" target "${rel}")
  string(REGEX REPLACE "\\.cpp$" "" target "${target}")
  add_executable(${target} ${file})
  if(ARG_WIDGETS)
    target_link_libraries(${target} PRIVATE TaluvoTestMainWidgets Qt6::Test ${ARG_LIBS})
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  else()
    target_link_libraries(${target} PRIVATE TaluvoTestMain ${ARG_LIBS})
  endif()
  if(TALUVO_TSAN)
    target_link_libraries(${target} PRIVATE TaluvoTsanProcessStart)
  endif()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Where the deliverables are, for tests that load them as the program does.
  target_compile_definitions(${target} PRIVATE TALUVO_BIN_DIR="${TALUVO_BIN_DIR}"
    TALUVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${target} NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen ${ARG_PROPERTIES} DISCOVERY_TIMEOUT 60)
endfunction()
