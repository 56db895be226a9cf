#pragma once
// A stand-in for a connector plug-in: listens on 127.0.0.1 (ephemeral port), accepts the
// application's connection, and reads and writes frames on it. Every wait is bounded.

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "connector/frame_protocol.h"
#include "connector/receive_buffer.h"
#include "connector/tcp_socket.h"

namespace wf::test {

inline constexpr std::chrono::milliseconds kTestWait{10000};

class FakePlugin {
public:
    // Fails the calling test when no listener can be opened.
    FakePlugin();

    uint16_t port() const { return listener_.port(); }

    // Takes the next connection (replacing the current one).
    Status accept(std::chrono::milliseconds timeout = kTestWait);
    Status send_bytes(std::string_view bytes);
    Status send_text(std::string_view text);
    // The next frame's text, or a failure (time-out, closed connection, bad frame).
    Result<std::string> next_text(std::chrono::milliseconds timeout = kTestWait);
    // Waits until the application closes the connection; false on a time-out or on data.
    bool wait_for_end_of_stream(std::chrono::milliseconds timeout = kTestWait);
    // Ends the connection with a FIN, or with a reset.
    void close_connection();
    void reset_connection();

private:
    static TcpListener open_listener();

    TcpListener listener_;
    TcpSocket connection_;
    FrameProtocol protocol_;
    ReceiveBuffer received_;
    std::deque<Result<std::string>> pending_;
};

}  // namespace wf::test
