#include "drag/plugin/drag_plugin.h"

#include "drag/drag_message.h"
#include "drag/plugin/drag_args.h"

namespace wf::drag {
namespace {

class DragPlugin final : public Plugin {
public:
    DragPlugin(std::shared_ptr<DragBackend> backend, ChannelPoster post)
        : backend_(std::move(backend)), post_(std::move(post)) {}

    std::string_view name() const override { return "drag"; }

    // Runs on the main thread, where the drag must start.
    bool handle(Application&, const PluginCall& call, const Responder& responder) override {
        if (call.command != "start_drag") return false;
        Result<StartDragArgs> args = read_start_drag_args(call.command, call.args);
        if (!args) {
            responder.reject(args.error_text());
            return true;
        }
        DragRequest request{call.window_label, std::move(args->item), std::move(args->image),
                            args->mode};
        const uint64_t channel = args->channel_id;
        backend_->start_drag(
            std::move(request), [post = post_, channel, responder](DragOutcome<DragEnd> ended) {
                if (!ended) {
                    responder.reject(ended.error().text());
                    return;
                }
                // The page learns the outcome before the call resolves; a message that cannot be
                // delivered (the page went away) does not fail the drag.
                const DragEnd& end = ended.value();
                (void)post(channel, to_compact_text(drag_result_message(end.result, end.position)));
                responder.resolve(nullptr);
            });
        return true;
    }

private:
    std::shared_ptr<DragBackend> backend_;
    ChannelPoster post_;
};

}  // namespace

std::unique_ptr<Plugin> make_drag_plugin(std::shared_ptr<DragBackend> backend, ChannelPoster post) {
    return std::make_unique<DragPlugin>(std::move(backend), std::move(post));
}

}  // namespace wf::drag
