# The drag-out's Windows back end (OLE drag and drop, shell data object, drag image) and its tests
# under wine. Included by windows/CMakeLists.txt.
add_library(wf_drag_core_windows STATIC
    ${WF_ROOT}/src/drag/drag_error.cpp ${WF_ROOT}/src/drag/drag_image_size.cpp
    ${WF_ROOT}/src/drag/drag_types.cpp ${WF_ROOT}/src/drag/printed_path.cpp
    ${WF_ROOT}/src/drag/utf16.cpp ${WF_ROOT}/src/drag/verbatim_path.cpp)
target_link_libraries(wf_drag_core_windows PUBLIC wf_common_windows)

add_library(wf_drag_windows STATIC
    ${WF_ROOT}/src/drag/windows/canonical_path.cpp ${WF_ROOT}/src/drag/windows/drag_image.cpp
    ${WF_ROOT}/src/drag/windows/drop_source.cpp ${WF_ROOT}/src/drag/windows/ole.cpp
    ${WF_ROOT}/src/drag/windows/ole_drag_backend.cpp
    ${WF_ROOT}/src/drag/windows/shell_items.cpp ${WF_ROOT}/src/drag/windows/windows_drag.cpp
    ${WF_ROOT}/src/drag/windows/windows_error.cpp)
target_link_libraries(wf_drag_windows PUBLIC wf_drag_core_windows
    ole32 oleaut32 shell32 windowscodecs gdi32 user32 uuid)

wf_windows_test(drag_windows_test
    SOURCES ${WF_ROOT}/tests/drag/windows/drop_source_test.cpp
            ${WF_ROOT}/tests/drag/windows/drag_image_test.cpp
            ${WF_ROOT}/tests/drag/windows/canonical_path_test.cpp
            ${WF_ROOT}/tests/drag/windows/windows_drag_test.cpp
            ${WF_ROOT}/tests/drag/windows/wine_test_support.cpp
            ${WF_ROOT}/tests/drag/drag_flow_test.cpp
    LIBS wf_drag_windows)
