# The updater's Windows install path (the maker's setup program started in its install mode) and
# its tests under wine with a stand-in installer. Included by windows/CMakeLists.txt.
add_library(wf_updater_windows STATIC
    ${WF_ROOT}/src/shell/plugins/updater/program_header.cpp
    ${WF_ROOT}/src/shell/plugins/updater/windows_installer.cpp)
target_link_libraries(wf_updater_windows PUBLIC wf_common_windows)

# Records how it was started, beside itself, for the tests to read.
add_executable(stand_in_installer
    ${WF_ROOT}/tests/shell/plugins/updater/windows/stand_in_installer.cpp)

wf_windows_test(updater_windows_test
    SOURCES ${WF_ROOT}/tests/shell/plugins/updater/windows/windows_installer_test.cpp
    LIBS wf_updater_windows)
add_dependencies(updater_windows_test stand_in_installer)
