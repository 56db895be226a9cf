// The bridge's contract: exact names, argument reading and its error texts, inline versus task,
// one answer per call.
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "bridge/command_table.h"
#include "bridge/invoke_handler.h"
#include "support/no_paths.h"

namespace {

using namespace wf;

using test::NoPaths;

// Commands shaped like the program's, that echo what they read.
std::shared_ptr<CommandTable> make_table() {
    auto table = std::make_shared<CommandTable>();
    // The smallest case: a failed read leaves the handler through WF_TRY with the argument's
    // error, a good one is echoed as the answer.
    table->add("connect", RunMode::InOrder,
               [](const CommandArgs& args, const CommandEnv&) -> Result<Json> {
                   auto port = WF_TRY(args.u16("port"));
                   return Json(port);
               });
    table->add("send_message", RunMode::InOrder,
               [](const CommandArgs& args, const CommandEnv&) -> Result<Json> {
                   // Arguments are checked one after another, so this order decides which error a
                   // call with several bad arguments gets.
                   for (const char* key : {"dcc", "renderer", "assetType", "pathToAsset"})
                       WF_TRY(args.text(key));
                   WF_TRY(args.boolean("triplanar"));
                   auto event_type = WF_TRY(args.optional_text("eventType"));
                   auto tags = WF_TRY(args.optional_text_list("tags"));
                   // Both keys start as null and are overwritten when a value was read, so the
                   // echo shows whether an optional argument counted as given.
                   Json echo = {{"eventType", nullptr}, {"tags", nullptr}};
                   if (event_type) echo["eventType"] = *event_type;
                   if (tags) echo["tags"] = *tags;
                   return echo;
               });
    table->add("load_manifests", RunMode::Task,
               [](const CommandArgs& args, const CommandEnv&) -> Result<Json> {
                   // Read before batchSize on purpose: a test sends a bad batch size without this
                   // key and expects this one to be reported.
                   WF_TRY(args.text("pathToTraverse"));
                   auto batch = WF_TRY(args.u64("batchSize"));
                   return Json(batch);
               });
    table->add("encrypt", RunMode::Task,
               [](const CommandArgs& args, const CommandEnv&) -> Result<Json> {
                   WF_TRY(args.text("data"));
                   // Each element must fit a byte. The answer is just the length, enough to tell
                   // that the list was read.
                   auto key = WF_TRY(args.byte_list("key"));
                   return Json(key.size());
               });
    // Reads no arguments and fails every time, to show that a command's own error reaches the
    // caller without the "invalid args" prefix.
    table->add("decrypt", RunMode::Task, [](const CommandArgs&, const CommandEnv&) -> Result<Json> {
        return make_error("Invalid encrypted data format");
    });
    return table;
}

// One ready-made bridge for each test. Members are initialised in the order they are declared,
// whatever the constructor's list says, so events, paths, settings and pool must stay above env
// and handler, which are built from them.
struct Harness {
    Harness()
        : env{AppHandle(events, paths, settings), nullptr}, handler(make_table(), env, pool) {}

    // Calls and waits for the one answer.
    std::pair<bool, CallOutcome> call(const std::string& name, ArgsPayload args) {
        // Shared, because the callback may run on a worker and still be held there after this
        // function has returned with its answer.
        auto answer = std::make_shared<std::promise<CallOutcome>>();
        auto count = std::make_shared<std::atomic<int>>(0);
        Responder responder([answer, count](CallOutcome outcome) {
            // A promise throws when set a second time, so just the first answer is passed on.
            if (++*count == 1) answer->set_value(std::move(outcome));
        });
        const bool handled = handler.handle(CommandCall{name, std::move(args), "main"}, responder);
        // A name that is not handled returns at once with an empty outcome instead of waiting on
        // the future.
        if (!handled) return {false, {}};
        return {true, answer->get_future().get()};
    }

    EventHub events;
    NoPaths paths;
    BuildSettings settings;
    TaskPool pool{2, 8};
    CommandEnv env;
    InvokeHandler handler;
};

// No trimming, case folding or nearest match takes place. The last name has the form of a plug-in
// call, which this handler leaves alone too.
TEST(InvokeHandler, MatchesNamesExactly) {
    Harness h;
    for (const char* name :
         {"Connect", "connect ", " connect", "CONNECT", "conect", "", "plugin:drag|start_drag"}) {
        EXPECT_FALSE(h.call(name, Json{{"port", 1}}).first) << "'" << name << "'";
    }
    // A name of the program's list without a command in this build is not handled either.
    EXPECT_FALSE(h.call("get_version", Json::object()).first);
    EXPECT_EQ(command_not_found_text("Connect"), "Command Connect not found");
    EXPECT_TRUE(h.call("connect", Json{{"port", 1}}).first);
}

// Tells three kinds of failure apart: a missing key, a value of the wrong type, and an integer
// outside the range. For port, 70000 is an integer above 65535 and so an invalid value, while
// "8910" and 8910.5 are invalid types, though they look like numbers.
TEST(InvokeHandler, ArgumentErrorTexts) {
    struct Case {
        const char* command;
        ArgsPayload args;
        const char* error;
    };
    // A message in which every required argument is good, so a case that changes one key can fail
    // for that key alone.
    const Json base_message = {{"dcc", "blender"},
                               {"renderer", "cycles"},
                               {"assetType", "model"},
                               {"pathToAsset", "/a"},
                               {"triplanar", false}};
    // Changes a copy, so the base stays valid for the next case.
    const auto message_with = [&](const char* key, Json value) {
        Json message = base_message;
        message[key] = std::move(value);
        return message;
    };
    // The texts are compared whole, so their wording is part of the contract with the page. An
    // array body has no keys and counts as a missing port, whereas a raw bytes body gets a text of
    // its own. In a list the offending element is named: 256 does not fit u8, and the number 1
    // among the tags is no string.
    const Case cases[] = {
        {"connect", Json::object(),
         "invalid args `port` for command `connect`: command connect missing required key port"},
        {"connect", Json{{"port", 70000}},
         "invalid args `port` for command `connect`: invalid value: integer `70000`, expected u16"},
        {"connect", Json{{"port", -1}},
         "invalid args `port` for command `connect`: invalid value: integer `-1`, expected u16"},
        {"connect", Json{{"port", "8910"}},
         "invalid args `port` for command `connect`: invalid type: string \"8910\", expected u16"},
        {"connect", Json{{"port", 8910.5}},
         "invalid args `port` for command `connect`: invalid type: floating point `8910.5`, "
         "expected u16"},
        {"connect", Json{{"port", nullptr}},
         "invalid args `port` for command `connect`: invalid type: null, expected u16"},
        {"connect", Json::array({8910}),
         "invalid args `port` for command `connect`: command connect missing required key port"},
        {"connect", RawBytesPayload{{1, 2, 3}},
         "invalid args `port` for command `connect`: command connect expected a value for key port "
         "but the IPC call used a bytes payload"},
        // The first failing argument in the command's order is the one reported.
        {"load_manifests", Json{{"batchSize", -5}},
         "invalid args `pathToTraverse` for command `load_manifests`: command load_manifests "
         "missing "
         "required key pathToTraverse"},
        {"load_manifests", Json{{"pathToTraverse", "/x"}, {"batchSize", 1.5}},
         "invalid args `batchSize` for command `load_manifests`: invalid type: floating point "
         "`1.5`, "
         "expected u64"},
        {"encrypt", Json{{"data", "x"}, {"key", Json::array({1, 256})}},
         "invalid args `key` for command `encrypt`: invalid value: integer `256`, expected u8"},
        {"encrypt", Json{{"data", "x"}, {"key", "abc"}},
         "invalid args `key` for command `encrypt`: invalid type: string \"abc\", expected a "
         "sequence"},
        {"encrypt", Json{{"data", true}, {"key", Json::array()}},
         "invalid args `data` for command `encrypt`: invalid type: boolean `true`, expected a "
         "string"},
        {"send_message", message_with("triplanar", "yes"),
         "invalid args `triplanar` for command `send_message`: invalid type: string \"yes\", "
         "expected a boolean"},
        {"send_message", message_with("tags", Json::array({"a", 1})),
         "invalid args `tags` for command `send_message`: invalid type: integer `1`, expected a "
         "string"},
        // A command's own failure comes back unchanged.
        {"decrypt", Json::object(), "Invalid encrypted data format"},
    };
    Harness h;
    for (const Case& c : cases) {
        // The arguments are copied from the constant table, because call() takes them by value and
        // moves them on.
        auto [handled, outcome] = h.call(c.command, c.args);
        ASSERT_TRUE(handled) << c.command;
        EXPECT_FALSE(outcome.ok) << c.error;
        // The error travels as a JSON string in the same field that holds a result; the ok flag
        // tells the two apart.
        EXPECT_EQ(outcome.value, OrderedJson(c.error));
    }
}

TEST(InvokeHandler, OptionalAndExtraArguments) {
    Harness h;
    // Includes forceSend, which the command never reads: an unknown key is ignored and causes no
    // error.
    const Json base = {{"dcc", "blender"},    {"renderer", "cycles"}, {"assetType", "model"},
                       {"pathToAsset", "/a"}, {"triplanar", false},   {"forceSend", true}};
    auto [handled, absent] = h.call("send_message", base);
    ASSERT_TRUE(absent.ok);
    EXPECT_EQ(absent.value, (OrderedJson{{"eventType", nullptr}, {"tags", nullptr}}));

    Json with_null = base;
    with_null["eventType"] = nullptr;
    with_null["tags"] = nullptr;
    // Sending null and leaving the key out give the same answer, so a page may do either.
    EXPECT_EQ(h.call("send_message", with_null).second.value, absent.value);

    Json given = base;
    given["eventType"] = "import";
    // Two plain strings in braces become a JSON array; an object would need key and value pairs.
    given["tags"] = {"wood", "oak"};
    EXPECT_EQ(h.call("send_message", given).second.value,
              (OrderedJson{{"eventType", "import"}, {"tags", {"wood", "oak"}}}));
}

// The page's calls arrive on the thread that also serves the window, so long commands must move to
// the pool while quick ones may answer directly. Both commands store the thread they ran on for
// comparison with this one.
TEST(InvokeHandler, TaskCommandsRunOffTheCallingThread) {
    Harness h;
    auto table = std::make_shared<CommandTable>();
    std::thread::id ran_on;
    table->add("encrypt", RunMode::Task,
               [&](const CommandArgs&, const CommandEnv&) -> Result<Json> {
                   ran_on = std::this_thread::get_id();
                   return Json("done");
               });
    table->add("check_file_paths_exist", RunMode::Inline,
               [&](const CommandArgs&, const CommandEnv&) -> Result<Json> {
                   ran_on = std::this_thread::get_id();
                   return Json(true);
               });
    // A separate handler with its own table, borrowing the harness's environment and pool.
    InvokeHandler handler(table, h.env, h.pool);
    std::promise<CallOutcome> answer;
    ASSERT_TRUE(handler.handle(CommandCall{"encrypt", Json::object(), "main"},
                               Responder([&](CallOutcome o) { answer.set_value(std::move(o)); })));
    // Waiting for the answer also makes it valid to read ran_on next: the worker wrote it before
    // it set the promise.
    EXPECT_EQ(answer.get_future().get().value, OrderedJson("done"));
    EXPECT_NE(ran_on, std::this_thread::get_id());

    std::promise<CallOutcome> inline_answer;
    // Taken before the call so that it can be polled with no wait. Had the command gone to a
    // worker, the check would report a failure instead of hanging.
    auto future = inline_answer.get_future();
    ASSERT_TRUE(
        handler.handle(CommandCall{"check_file_paths_exist", Json::object(), "main"},
                       Responder([&](CallOutcome o) { inline_answer.set_value(std::move(o)); })));
    // Inline: answered before handle() returned, on this thread.
    ASSERT_EQ(future.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(ran_on, std::this_thread::get_id());
}

// Two commands are held back by a promise that plays the peer. The test shows that handle()
// returns meanwhile, that a connector command waits for the one before it, and that the connector
// commands finish in the order they were sent.
TEST(InvokeHandler, CommandsThatWaitOnPeersLeaveTheCallingThreadAndConnectorCallsKeepTheirOrder) {
    Harness h;
    auto table = std::make_shared<CommandTable>();
    std::promise<void> peer_reads;
    // Shared, because two commands wait on the same signal, possibly from two threads at once.
    std::shared_future<void> peer_has_read = peer_reads.get_future().share();
    std::mutex mutex;
    std::vector<std::string> ran;  // guarded by mutex
    const auto recording = [&](std::string name, bool stalls) {
        // Name and stalls are captured by value, since these parameters are gone when the command
        // runs; the mutex, list and signal belong to the test and are captured by reference.
        return [&, name, stalls](const CommandArgs&, const CommandEnv&) -> Result<Json> {
            // Waits before taking the mutex. The other way round, a stalled command would hold the
            // lock and block the commands that should go ahead.
            if (stalls) peer_has_read.wait();
            std::scoped_lock lock(mutex);
            ran.push_back(name);
            return Json(name);
        };
    };
    table->add("connect", RunMode::InOrder, recording("connect", false));
    table->add("send_message", RunMode::InOrder, recording("send_message", true));
    table->add("disconnect", RunMode::InOrder, recording("disconnect", false));
    table->add("show_in_file_browser", RunMode::Task, recording("show_in_file_browser", true));
    InvokeHandler handler(table, h.env, h.pool);

    std::vector<std::future<CallOutcome>> answers;
    // The signal is given after this loop, so if a stalled command ran on this thread, the loop
    // would never end.
    for (const char* name : {"connect", "send_message", "disconnect", "show_in_file_browser"}) {
        auto answer = std::make_shared<std::promise<CallOutcome>>();
        answers.push_back(answer->get_future());
        // Each call returns while a peer holds its command (or the one before it).
        ASSERT_TRUE(handler.handle(CommandCall{name, Json::object(), "main"},
                                   Responder([answer](CallOutcome o) { answer->set_value(o); })));
    }
    // The first command does not stall, so it finishes while the peer still holds the second.
    answers[0].wait();
    // Disconnect does not stall itself. It is unanswered because send_message, ahead of it in the
    // ordered queue, is still waiting.
    EXPECT_EQ(answers[2].wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    // Releases both stalled commands; without it the wait on the next line would never end.
    peer_reads.set_value();
    for (auto& answer : answers) answer.wait();
    EXPECT_EQ(answers[2].get().value, OrderedJson("disconnect"));
    std::scoped_lock lock(mutex);
    // The file browser command is a task outside the ordered queue and may land anywhere in the
    // list, so it is left out before comparing. The lock above is held while the list is read.
    const auto connector_order = [&] {
        std::vector<std::string> order;
        for (const std::string& name : ran)
            if (name != "show_in_file_browser") order.push_back(name);
        return order;
    }();
    EXPECT_EQ(connector_order, (std::vector<std::string>{"connect", "send_message", "disconnect"}));
}

// An exception must not leave the worker or the caller without an answer. It becomes a failed
// outcome, and the same pool then runs the second command normally.
TEST(InvokeHandler, ThrowingCommandIsAnsweredAndTheNextCallWorks) {
    Harness h;
    auto table = std::make_shared<CommandTable>();
    table->add("encrypt", RunMode::Task, [](const CommandArgs&, const CommandEnv&) -> Result<Json> {
        throw std::runtime_error("boom");
    });
    table->add("decrypt", RunMode::Task,
               [](const CommandArgs&, const CommandEnv&) -> Result<Json> { return Json("ok"); });
    InvokeHandler handler(table, h.env, h.pool);
    std::promise<CallOutcome> first, second;
    handler.handle({"encrypt", Json::object(), "main"},
                   Responder([&](CallOutcome o) { first.set_value(o); }));
    handler.handle({"decrypt", Json::object(), "main"},
                   Responder([&](CallOutcome o) { second.set_value(o); }));
    EXPECT_FALSE(first.get_future().get().ok);
    EXPECT_EQ(second.get_future().get().value, OrderedJson("ok"));
}

// A task command whose worker cannot be started is answered with the reason, inline and task
// alike, and the pool keeps no phantom worker.
TEST(InvokeHandler, CallWithoutAWorkerIsAnsweredWithTheReason) {
    Harness h;
    // The last argument replaces the way threads are started with one that throws, standing in for
    // a system that is out of threads.
    TaskPool no_threads(2, 8, std::chrono::seconds(10), [](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    });
    InvokeHandler handler(make_table(), h.env, no_threads);
    // One task command and one ordered command, as both need a worker.
    for (const char* name : {"encrypt", "connect"}) {
        std::vector<CallOutcome> answers;
        // For encrypt these arguments lack the required data key. The expected text is
        // nevertheless the thread error, which shows that the command was never entered.
        ASSERT_TRUE(handler.handle({name, Json{{"port", 1}}, "main"},
                                   Responder([&](CallOutcome o) { answers.push_back(o); })));
        // Read without waiting: with no worker to answer later, the one answer has to be there
        // when handle() returns.
        ASSERT_EQ(answers.size(), 1u) << name;
        EXPECT_FALSE(answers[0].ok);
        EXPECT_EQ(answers[0].value,
                  OrderedJson("failed to start a worker thread: Resource temporarily unavailable "
                              "(os error 11)"));
    }
    // The failed start must not be counted, or the pool would take the missing worker for one that
    // can pick up work.
    EXPECT_EQ(no_threads.worker_count(), 0u);
}

// Copies of a responder share one answer. The first resolve or reject is delivered and later ones
// are ignored; if the last copy goes away unused, the caller gets the internal error, so a page
// never waits forever.
TEST(Responder, AnswersOnceAndADroppedOneAnswersTheInternalError) {
    struct Case {
        const char* what;
        std::function<void(const Responder&)> use;
        std::vector<std::string> expected;  // "ok <value>" or "error <text>"
    };
    const Case cases[] = {
        {"answered, then answered again by a copy",
         [](const Responder& r) {
             // The copy is rejected after the original was resolved, and the list shows just "ok
             // 1", so the answered state is shared and not kept in each copy.
             Responder copy = r;
             r.resolve(Json(1));
             copy.reject("late");
         },
         {"ok 1"}},
        {"dropped unanswered",
         [](const Responder&) {},
         {"error internal error: the call ended without an answer"}},
        {"copies dropped unanswered, one by one",
         [](const Responder& r) {
             // Makes three copies, drops one and then the other two. None of this may answer,
             // since the original is still alive in the loop below; the single error comes when
             // that one goes.
             auto copies = std::make_unique<std::vector<Responder>>(3, r);
             copies->pop_back();
             copies.reset();
         },
         {"error internal error: the call ended without an answer"}},
        {"answered, then dropped", [](const Responder& r) { r.reject("no"); }, {"error no"}},
    };
    for (const Case& c : cases) {
        // Declared outside the inner block, because the responder may add its answer while it is
        // being destroyed at the end of that block.
        std::vector<std::string> answers;
        {
            Responder responder([&](CallOutcome o) {
                // Turns an outcome into one line of text, so that success, failure and the number
                // of answers are checked in one comparison.
                answers.push_back((o.ok ? "ok " + to_compact_text(o.value)
                                        : "error " + o.value.get<std::string>()));
            });
            c.use(responder);
        }
        EXPECT_EQ(answers, c.expected) << c.what;
    }
}

// An unknown name is refused when the table is built, so a misspelt command shows up at start-up
// and not as a call that is never found.
TEST(CommandTable, RefusesNamesOutsideTheProgramsList) {
    CommandTable table;
    EXPECT_THROW(table.add("not_a_command", RunMode::Task, nullptr), std::logic_error);
}

}  // namespace
