/*
 * Implements the front end's commands that start, stop and write to the connector link. Each
 * handler works on the one client slot in the shared ConnectionState and holds that slot's lock
 * until its answer is ready, so a send cannot overlap a connect or a disconnect. Outcomes travel
 * two ways: the returned Result answers the caller, while events tell the front end about a closed
 * link or a message that was sent.
 */
#include "connector/connector_commands.h"

#include "connector/connector_message.h"
#include "connector/socket_client.h"
#include "events/event_hub.h"

namespace wf {
namespace {

// Sent as text, through the same payload::text call as a real message, by events that have no
// data.
constexpr std::string_view kNoPayload = "{}";

// The link's events go to the front end through the application handle.
class AppLinkEvents final : public LinkEvents {
public:
    // Keeps its own AppHandle, so the link can go on emitting after the command that started it
    // has returned and its CommandEnv is gone.
    explicit AppLinkEvents(AppHandle app) : app_(app) {}
    Status emit(PageEvent event, const std::string& text) override {
        return app_.emit(event, payload::text(text));
    }

private:
    AppHandle app_;
};

// The commands' own events; a failure is reported and the command's answer stands.
void emit_from_command(const CommandEnv& env, LinkLog& log, PageEvent event,
                       const std::string& text) {
    if (Status sent = env.app.emit(event, payload::text(text)); !sent.ok())
        log.error_line("Failed to emit " + std::string(event.name()) +
                       " event: " + sent.error_text());
}

// Replaces any running link with a new one on the given port. The port is read before the slot is
// locked, so a bad argument leaves the current link running.
Result<Json> connect(const CommandArgs& args, const CommandEnv& env,
                     const ConnectorOptions& options) {
    uint16_t port = WF_TRY(args.u16("port"));
    ConnectionState& state = *options.state;
    // The client slot stays locked for the whole attempt, so calls see one client at a time.
    return state.client->with_locked([&](std::shared_ptr<SocketClient>& client) -> Result<Json> {
        if (client) {
            options.log->line("Socket client already running, reinitializing...");
            // The old link is stopped and dropped before the new one starts. If the start then
            // fails, the slot stays empty, and later sends and disconnects answer that there is no
            // client.
            stop_client(*client);
            client.reset();
        }
        // WF_TRY returns from the lambda here, not from connect; with_locked passes that error on
        // as the command's answer and releases the lock.
        client = WF_TRY(start_socket_client(port, state, std::make_shared<AppLinkEvents>(env.app),
                                            options.timings, options.log));
        return Json("Socket client started successfully.");
    });
}

Result<Json> disconnect(const CommandEnv& env, const ConnectorOptions& options) {
    return options.state->client->with_locked(
        [&](std::shared_ptr<SocketClient>& client) -> Result<Json> {
            // Disconnecting twice is an error the second time, and no event is emitted for it.
            if (!client) return make_error("Socket client is not running.");
            stop_client(*client);
            client.reset();
            // Emitted after the slot is cleared; should the event fail, the failure is logged and
            // the command still answers success.
            emit_from_command(env, *options.log, "connection-closed", std::string(kNoPayload));
            return Json("Socket client stopped successfully and connection is closed.");
        });
}

// Collects the message fields in order and stops at the first argument that gives an error. The
// last two may be absent, but an error from reading them still ends the command.
Result<ConnectorMessage> read_message(const CommandArgs& args) {
    ConnectorMessage message;
    message.dcc = WF_TRY(args.text("dcc"));
    message.renderer = WF_TRY(args.text("renderer"));
    message.asset_type = WF_TRY(args.text("assetType"));
    message.path_to_asset = WF_TRY(args.text("pathToAsset"));
    message.triplanar = WF_TRY(args.boolean("triplanar"));
    message.event_type = WF_TRY(args.optional_text("eventType"));
    message.tags = WF_TRY(args.optional_text_list("tags"));
    return message;
}

Result<Json> send_message(const CommandArgs& args, const CommandEnv& env,
                          const ConnectorOptions& options) {
    // Read before the client is looked at, so bad arguments are reported even when no link exists.
    ConnectorMessage message = WF_TRY(read_message(args));
    ConnectionState& state = *options.state;
    return state.client->with_locked([&](std::shared_ptr<SocketClient>& client) -> Result<Json> {
        if (!client) {
            // The event goes out besides the error, so that listeners to connection-closed also
            // learn there is no link.
            emit_from_command(env, *options.log, "connection-closed", std::string(kNoPayload));
            return make_error("Socket client is not connected.");
        }
        const std::string text = to_json_text(message);
        // A failed write is the caller's error: the front end shows its export failure instead
        // of believing the asset was handed over.
        if (Status sent = send_text(*client, *state.frame_protocol, text); !sent.ok()) {
            const std::string failure = "Failed to send message: " + sent.error_text();
            options.log->line(failure);
            return make_error(failure);
        }
        options.log->line("Message sent successfully");
        // Carries the very JSON text that was written to the link, and is emitted only once the
        // write has succeeded.
        emit_from_command(env, *options.log, "message-received", text);
        return Json("Message sent successfully.");
    });
}

}  // namespace

void register_connector_commands(CommandTable& table, ConnectorOptions options) {
    // The handlers outlive this call, so they share ownership of one read-only copy of the
    // options.
    auto shared = std::make_shared<const ConnectorOptions>(std::move(options));
    table.add("connect", RunMode::InOrder,
              [shared](const CommandArgs& args, const CommandEnv& env) {
                  return connect(args, env, *shared);
              });
    table.add("disconnect", RunMode::InOrder, [shared](const CommandArgs&, const CommandEnv& env) {
        return disconnect(env, *shared);
    });
    table.add("send_message", RunMode::InOrder,
              [shared](const CommandArgs& args, const CommandEnv& env) {
                  return send_message(args, env, *shared);
              });
}

}  // namespace wf
