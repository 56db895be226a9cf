# The asset library's Windows code: revealing an asset's folder in Explorer.
add_library(wf_library_files_windows STATIC
    ${WF_ROOT}/src/library/path_text/path_text.cpp
    ${WF_ROOT}/src/library/files/folder_reveal.cpp
    ${WF_ROOT}/src/library/files/windows_command_line.cpp
    ${WF_ROOT}/src/library/files/windows/windows_process_launcher.cpp)
target_include_directories(wf_library_files_windows PUBLIC ${WF_ROOT}/src)
target_link_libraries(wf_library_files_windows PUBLIC wf_common_windows)
wf_windows_test(library_files_windows_test
    SOURCES ${WF_ROOT}/tests/library/files/windows/explorer_launch_test.cpp
            ${WF_ROOT}/tests/library/files/windows/folder_reveal_windows_test.cpp
    LIBS wf_library_files_windows shell32)
