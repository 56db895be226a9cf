// A plug-in command that fails, inline or on a worker, is answered as every command is: its
// error text, or "internal error: <what>" for what it throws; nothing ends the process.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>

#include "shell/application.h"
#include "shell/headless/headless_shell.h"
#include "shell/plugins/command_plugin.h"
#include "test_paths.h"

namespace wf {
namespace {

// The end of the command name picks the way to fail: a returned error, a standard exception, or a
// thrown int that carries no message.
Result<Json> fail_as(const PluginCall& call) {
    if (call.command.ends_with("error")) return make_error("the command's own text");
    if (call.command.ends_with("standard")) throw std::runtime_error("boom");
    throw 42;
}

// Registers the same three failures twice, once through on_inline and once through on_task, so
// both paths can be compared.
class FailingCommands final : public CommandPlugin {
public:
    FailingCommands() : CommandPlugin("failing") {
        for (const char* kind : {"error", "standard", "other"}) {
            on_inline(std::string("inline_") + kind,
                      [](Application&, const PluginCall& call) { return fail_as(call); });
            on_task(std::string("task_") + kind,
                    [](Application&, const PluginCall& call) { return fail_as(call); });
        }
    }
};

TEST(CommandPlugin, AFailingCommandIsAnsweredLikeTheProgramsOwnOnEitherThread) {
    test::TempFolder temp;
    // The callback accepts whatever it is handed and does nothing with it.
    HeadlessShell shell(std::make_unique<test::FolderPaths>(temp.path()),
                        [](std::string_view, const Json&) -> Status { return {}; });
    ApplicationBuilder builder;
    builder.add_plugin(std::make_unique<FailingCommands>());
    auto app = builder.build(build_app_context(), shell);
    ASSERT_TRUE(app.ok()) << app.error_text();

    // A call names its target as plugin:<plug-in>|<command>. The thrown int has no text to add, so
    // its answer is the bare "internal error".
    const std::pair<const char*, const char*> cases[] = {
        {"plugin:failing|inline_error", "the command's own text"},
        {"plugin:failing|inline_standard", "internal error: boom"},
        {"plugin:failing|inline_other", "internal error"},
        {"plugin:failing|task_error", "the command's own text"},
        {"plugin:failing|task_standard", "internal error: boom"},
        {"plugin:failing|task_other", "internal error"},
    };
    for (const auto& [name, error] : cases) {
        // Shared with the responder, so the promise stays alive for a late answer even if the test
        // has already returned on a failed ASSERT.
        auto answer = std::make_shared<std::promise<CallOutcome>>();
        std::future<CallOutcome> answered = answer->get_future();
        (*app)->handle_call(CommandCall{name}, Responder([answer](CallOutcome outcome) {
                                answer->set_value(outcome);
                            }));
        // Task commands may answer after handle_call returns, hence the wait. ASSERT is needed
        // because get() would block without limit if no answer came.
        ASSERT_EQ(answered.wait_for(std::chrono::seconds(30)), std::future_status::ready) << name;
        const CallOutcome outcome = answered.get();
        EXPECT_FALSE(outcome.ok) << name;
        // The value of a failed call is the error text itself as a JSON string.
        EXPECT_EQ(outcome.value, OrderedJson(error)) << name;
    }
}

}  // namespace
}  // namespace wf
