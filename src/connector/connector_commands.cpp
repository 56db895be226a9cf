#include "connector/connector_commands.h"

#include "connector/connector_message.h"
#include "connector/socket_client.h"
#include "events/event_hub.h"

namespace wf {
namespace {

constexpr std::string_view kNoPayload = "{}";

// The link's events go to the front end through the application handle.
class AppLinkEvents final : public LinkEvents {
  public:
    explicit AppLinkEvents(AppHandle app) : app_(app) {}
    Status emit(std::string_view event, const std::string& text) override {
        return app_.emit(event, payload::text(text));
    }

  private:
    AppHandle app_;
};

// The commands' own events; a failure is reported and the command's answer stands.
void emit_from_command(const CommandEnv& env, LinkLog& log, std::string_view event,
                       const std::string& text) {
    if (Status sent = env.app.emit(event, payload::text(text)); !sent.ok())
        log.error_line("Failed to emit " + std::string(event) + " event: " + sent.error_text());
}

Result<Json> connect(const CommandArgs& args, const CommandEnv& env,
                     const ConnectorOptions& options) {
    Result<uint16_t> port = args.u16("port");
    if (!port) return port.error();
    ConnectionState& state = *options.state;
    auto held = state.client->lock();
    std::shared_ptr<SocketClient>& client = state.client->unguarded_value();
    if (client) {
        options.log->line("Socket client already running, reinitializing...");
        stop_client(*client);
        client.reset();
    }
    auto started = start_socket_client(*port, state, std::make_shared<AppLinkEvents>(env.app),
                                       options.timings, options.log);
    if (!started) return started.error();
    client = std::move(started).value();
    return Json("Socket client started successfully.");
}

Result<Json> disconnect(const CommandEnv& env, const ConnectorOptions& options) {
    ConnectionState& state = *options.state;
    auto held = state.client->lock();
    std::shared_ptr<SocketClient>& client = state.client->unguarded_value();
    if (!client) return make_error("Socket client is not running.");
    stop_client(*client);
    client.reset();
    emit_from_command(env, *options.log, "connection-closed", std::string(kNoPayload));
    return Json("Socket client stopped successfully and connection is closed.");
}

Result<ConnectorMessage> read_message(const CommandArgs& args) {
    ConnectorMessage message;
    auto dcc = args.text("dcc");
    if (!dcc) return dcc.error();
    auto renderer = args.text("renderer");
    if (!renderer) return renderer.error();
    auto asset_type = args.text("assetType");
    if (!asset_type) return asset_type.error();
    auto path_to_asset = args.text("pathToAsset");
    if (!path_to_asset) return path_to_asset.error();
    auto triplanar = args.boolean("triplanar");
    if (!triplanar) return triplanar.error();
    auto event_type = args.optional_text("eventType");
    if (!event_type) return event_type.error();
    auto tags = args.optional_text_list("tags");
    if (!tags) return tags.error();
    message.dcc = std::move(*dcc);
    message.renderer = std::move(*renderer);
    message.asset_type = std::move(*asset_type);
    message.path_to_asset = std::move(*path_to_asset);
    message.triplanar = *triplanar;
    message.event_type = std::move(*event_type);
    message.tags = std::move(*tags);
    return message;
}

Result<Json> send_message(const CommandArgs& args, const CommandEnv& env,
                          const ConnectorOptions& options) {
    Result<ConnectorMessage> message = read_message(args);
    if (!message) return message.error();
    ConnectionState& state = *options.state;
    auto held = state.client->lock();
    std::shared_ptr<SocketClient>& client = state.client->unguarded_value();
    if (!client) {
        emit_from_command(env, *options.log, "connection-closed", std::string(kNoPayload));
        return make_error("Socket client is not connected.");
    }
    const std::string text = to_json_text(*message);
    // A failed write is the caller's error: the front end shows its export failure instead of
    // believing the asset was handed over.
    if (Status sent = send_text(*client, *state.frame_protocol, text); !sent.ok()) {
        const std::string failure = "Failed to send message: " + sent.error_text();
        options.log->line(failure);
        return make_error(failure);
    }
    options.log->line("Message sent successfully");
    emit_from_command(env, *options.log, "message-received", text);
    return Json("Message sent successfully.");
}

}  // namespace

void register_connector_commands(CommandTable& table, ConnectorOptions options) {
    auto shared = std::make_shared<const ConnectorOptions>(std::move(options));
    table.add("connect", [shared](const CommandArgs& args, const CommandEnv& env) {
        return connect(args, env, *shared);
    });
    table.add("disconnect", [shared](const CommandArgs&, const CommandEnv& env) {
        return disconnect(env, *shared);
    });
    table.add("send_message", [shared](const CommandArgs& args, const CommandEnv& env) {
        return send_message(args, env, *shared);
    });
}

}  // namespace wf
