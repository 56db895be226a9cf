wf_windows_test(common_windows_test SOURCES ${WF_ROOT}/tests/common/utf8_windows_smoke.cpp LIBS wf_common_windows)
