# lumapage_folder(NAME SOURCES ... [DEPENDS ...]): one static (position-independent) library for
# each folder of src/, whose objects all go into lumapage.so.
function(lumapage_folder name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(lumapage_${name} STATIC ${ARG_SOURCES})
  target_link_libraries(lumapage_${name} PUBLIC lumapage_interfaces ${ARG_DEPENDS})
  set_property(GLOBAL APPEND PROPERTY LUMAPAGE_FOLDERS lumapage_${name})
endfunction()

# lumapage_test(NAME SOURCES ... [DEPENDS ...]): a GoogleTest program registered with CTest.
function(lumapage_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "LUMAPAGE_BUILD=${CMAKE_BINARY_DIR}")
endfunction()
