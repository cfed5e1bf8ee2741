# Our warnings. With optimisation (and more so with the sanitizers) GCC 12 reports
# -Wrestrict and -Wmaybe-uninitialized inside libstdc++'s string, regex and function code
# where there is no fault (GCC bugs 105329, 105562), so those two stay warnings.
set(RINGFALL_WARNINGS -Wall -Wextra -Werror)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND RINGFALL_WARNINGS -Wno-error=restrict -Wno-error=maybe-uninitialized)
endif()

# ringfall_library(NAME SOURCES... [DEPS targets...]): one library per source folder,
# built with our warnings; the folder's parent is the include root ("platform/core/Log.hpp").
function(ringfall_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${RINGFALL_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# ringfall_test(NAME SOURCES... DEPS targets... [LABELS labels...]): a GoogleTest executable
# registered with CTest, its tests labelled LABELS (default: the folder's RINGFALL_TEST_LABELS)
# so that a part of the suite can be run with `ctest -L`.
function(ringfall_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
    if(NOT ARG_LABELS)
        set(ARG_LABELS ${RINGFALL_TEST_LABELS})
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE ${RINGFALL_WARNINGS})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    include(GoogleTest)
    if(ARG_LABELS)
        set(labels PROPERTIES LABELS "${ARG_LABELS}")
    endif()
    gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} DISCOVERY_TIMEOUT 60 ${labels})
endfunction()

# ringfall_program(NAME SOURCES... DEPS targets...): an executable in bin/.
function(ringfall_program name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE ${RINGFALL_WARNINGS})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()

# The project's version for the programs' --version.
add_library(ringfall_version INTERFACE)
target_compile_definitions(ringfall_version INTERFACE RINGFALL_VERSION="${PROJECT_VERSION}")
