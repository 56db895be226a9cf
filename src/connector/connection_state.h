#pragma once
// The connector link's shared state, created once at start-up. Three parts, each shared by
// reference count and guarded by its own mutex, so a worker thread can hold one without the
// others. Lock order: client, then frame_protocol (or a link's stop signal), then message_queue.

#include <deque>
#include <memory>
#include <string>

#include "common/locked.h"
#include "connector/frame_protocol.h"

namespace wf {

class SocketClient;

struct ConnectionState {
    // The running link, or none.
    std::shared_ptr<Locked<std::shared_ptr<SocketClient>>> client;
    // Connector texts received and not yet handed on.
    std::shared_ptr<Locked<std::deque<std::string>>> message_queue;
    std::shared_ptr<Locked<FrameProtocol>> frame_protocol;

    static std::shared_ptr<ConnectionState> create() {
        auto state = std::make_shared<ConnectionState>();
        state->client = std::make_shared<Locked<std::shared_ptr<SocketClient>>>();
        state->message_queue = std::make_shared<Locked<std::deque<std::string>>>();
        state->frame_protocol = std::make_shared<Locked<FrameProtocol>>(FrameProtocol{});
        return state;
    }
};

}  // namespace wf
