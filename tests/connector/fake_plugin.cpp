#include "connector/fake_plugin.h"

#ifdef _WIN32
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

#include <array>
#include <stdexcept>

#include "connector/frame_codec.h"

namespace wf::test {

using Clock = std::chrono::steady_clock;

TcpListener FakePlugin::open_listener() {
    Result<TcpListener> listener = TcpListener::listen_loopback();
    if (!listener)
        throw std::runtime_error("cannot listen on the loopback: " + listener.error_text());
    return std::move(listener).value();
}

FakePlugin::FakePlugin() : listener_(open_listener()) {}

Status FakePlugin::accept(std::chrono::milliseconds timeout) {
    TcpSocket accepted = WF_TRY(listener_.accept(timeout));
    connection_ = std::move(accepted);
    received_ = ReceiveBuffer{};
    pending_.clear();
    return {};
}

Status FakePlugin::send_bytes(std::string_view bytes) {
    return connection_.write_all(bytes, kTestWait);
}

Status FakePlugin::send_text(std::string_view text) {
    std::string frame = WF_TRY(encode_frame(protocol_, text));
    return send_bytes(frame);
}

Result<std::string> FakePlugin::next_text(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    std::array<char, 4096> block;
    while (pending_.empty()) {
        const ReadOutcome read = connection_.read_some(block);
        switch (read.kind) {
            case ReadOutcome::Kind::Data:
                received_.append(std::string_view(block.data(), read.size));
                for (auto& frame : received_.take_frames(protocol_))
                    pending_.push_back(std::move(frame));
                break;
            case ReadOutcome::Kind::Closed:
                return make_error("closed");
            case ReadOutcome::Kind::Failed:
                return make_error(read.failure.text);
            case ReadOutcome::Kind::WouldBlock:
                if (Clock::now() >= deadline) return make_error("timed out");
                connection_.wait_readable(std::chrono::milliseconds(50));
                break;
        }
    }
    Result<std::string> next = std::move(pending_.front());
    pending_.pop_front();
    return next;
}

bool FakePlugin::wait_for_end_of_stream(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    std::array<char, 4096> block;
    for (;;) {
        const ReadOutcome read = connection_.read_some(block);
        if (read.kind == ReadOutcome::Kind::Closed || read.kind == ReadOutcome::Kind::Failed)
            return true;
        // Pings may still arrive before the end.
        if (read.kind == ReadOutcome::Kind::WouldBlock) {
            if (Clock::now() >= deadline) return false;
            connection_.wait_readable(std::chrono::milliseconds(50));
        }
    }
}

void FakePlugin::close_connection() {
    // A close with unread bytes (the application's pings) in the receive buffer sends a reset
    // instead of a FIN; shutting down first puts the FIN on the wire ahead of that reset, so the
    // application always reads the end of the stream as a peer's orderly close.
    (void)connection_.shutdown_both();
    connection_.close();
}

void FakePlugin::reset_connection() {
    // A zero linger time makes the close send a reset instead of a FIN.
    struct linger option {};
    option.l_onoff = 1;
    option.l_linger = 0;
#ifdef _WIN32
    setsockopt(static_cast<SOCKET>(connection_.native_handle()), SOL_SOCKET, SO_LINGER,
               reinterpret_cast<const char*>(&option), sizeof option);
#else
    setsockopt(connection_.native_handle(), SOL_SOCKET, SO_LINGER, &option, sizeof option);
#endif
    connection_.close();
}

}  // namespace wf::test
