# Helpers that keep each folder's CMakeLists short: a layer's folder is one static library
# made of every .cpp below it, and a test folder is one GoogleTest binary. Subfolders (one per
# subsystem or concern) are all on the include path, so an include names the unit alone.

set(KOVALIN_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# kovalin_source_folders(<out> <root>): <root> and every folder below it that holds a header.
function(kovalin_source_folders out root)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${root}/*.h ${root}/*.inc)
  set(folders ${root})
  foreach(header ${headers})
    get_filename_component(folder ${header} DIRECTORY)
    list(APPEND folders ${folder})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# kovalin_library(<name> [EXCLUDE <regex>] DEPS <targets...>)
function(kovalin_library name)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  kovalin_source_folders(folders ${CMAKE_CURRENT_SOURCE_DIR})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${folders} ${CMAKE_BINARY_DIR}/generated)
  target_compile_options(${name} PRIVATE ${KOVALIN_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# kovalin_test(<name> [GUI] DEPS <targets...>): every .cpp of the folder, discovered by CTest.
# GUI tests run under a widget application (fonts, dialogs) instead of a core one.
function(kovalin_test name)
  cmake_parse_arguments(ARG "GUI" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  kovalin_source_folders(folders ${CMAKE_CURRENT_SOURCE_DIR})
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${KOVALIN_WARNINGS})
  target_include_directories(${name} PRIVATE ${folders} ${CMAKE_SOURCE_DIR}/tests/common)
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} kv_testsupport_gui GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} kv_testsupport GTest::gtest GTest::gmock)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KOVALIN_TEST_HELPER=$<TARGET_FILE:${name}>")
endfunction()
