# Adds every direct subfolder of `parent` that has a CMakeLists.txt, in name order.
function(wf_add_module_folders parent)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${parent} ${parent}/*)
    list(SORT children)
    foreach(child ${children})
        if(IS_DIRECTORY ${parent}/${child} AND EXISTS ${parent}/${child}/CMakeLists.txt)
            add_subdirectory(${parent}/${child})
        endif()
    endforeach()
endfunction()

# wf_test(name SOURCES ... LIBS ...): one GoogleTest binary registered with CTest; every test
# executable is named <subject>_test.
function(wf_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    # The limit catches a hung test; sanitizers make the same work several times slower.
    set(timeout 120)
    if(WRENFOLD_SANITIZE OR WRENFOLD_TSAN)
        set(timeout 600)
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${timeout})
endfunction()
