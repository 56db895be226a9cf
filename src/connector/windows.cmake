# The connector link with Winsock, and its loopback test under wine.
set(connector_dir ${WF_ROOT}/src/connector)
add_library(wf_connector_windows STATIC
    ${connector_dir}/frame_codec.cpp ${connector_dir}/utf8_error.cpp ${connector_dir}/receive_buffer.cpp
    ${connector_dir}/link_log.cpp ${connector_dir}/worker_thread.cpp ${connector_dir}/link_workers.cpp
    ${connector_dir}/socket_client.cpp ${connector_dir}/tcp_socket.cpp
    ${connector_dir}/tcp_socket_windows.cpp)
target_link_libraries(wf_connector_windows PUBLIC wf_common_windows ws2_32)
wf_windows_test(connector_windows_test
    SOURCES ${WF_ROOT}/tests/connector/windows_loopback_test.cpp ${WF_ROOT}/tests/connector/fake_plugin.cpp
    LIBS wf_connector_windows)
