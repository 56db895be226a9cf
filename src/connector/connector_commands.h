#pragma once
// `connect`, `disconnect` and `send_message`: commands over the connector link's shared state,
// which their registration holds. Each holds the `client` lock from start to end, so they never
// overlap.

#include <memory>

#include "bridge/command_table.h"
#include "connector/connection_state.h"
#include "connector/link_log.h"
#include "connector/link_timings.h"

namespace wf {

struct ConnectorOptions {
    std::shared_ptr<ConnectionState> state = ConnectionState::create();
    LinkTimings timings;
    std::shared_ptr<LinkLog> log = standard_link_log();
};

void register_connector_commands(CommandTable& table, ConnectorOptions options = {});

}  // namespace wf
