#pragma once
// One call of the page: a command name, its arguments, the calling window, and the way to answer
// it exactly once.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "json/json.h"

namespace wf {

// Arguments sent as raw bytes instead of a JSON object.
struct RawBytesPayload {
    std::vector<uint8_t> bytes;
};
using ArgsPayload = std::variant<Json, RawBytesPayload>;

// The answer to a call. The value keeps its members in the order the command gave them (a
// record written in declaration order stays so; a sorted value stays sorted).
struct CallOutcome {
    bool ok = true;
    OrderedJson value;  // the result, or the rejection value (a JSON string for every error text)

    static CallOutcome resolved(OrderedJson value) { return {true, std::move(value)}; }
    static CallOutcome rejected(std::string error) {
        return {false, OrderedJson(std::move(error))};
    }
};

// Answers a call once; later answers are ignored. Copies share the once-flag, so a responder
// can be handed to a task and still answer only once. When the last copy goes away without an
// answer, the call is answered kDroppedCallText, so no caller waits for ever. Callable from any
// thread: the shell's answer function takes care of reaching the page on its thread.
inline constexpr std::string_view kDroppedCallText =
    "internal error: the call ended without an answer";

class Responder {
public:
    using AnswerFn = std::function<void(CallOutcome)>;
    Responder() = default;
    explicit Responder(AnswerFn answer) : state_(std::make_shared<State>(std::move(answer))) {}

    void resolve(OrderedJson value) const { answer(CallOutcome::resolved(std::move(value))); }
    void reject(std::string error) const { answer(CallOutcome::rejected(std::move(error))); }
    void answer(CallOutcome outcome) const;

private:
    struct State {
        explicit State(AnswerFn fn) : answer(std::move(fn)) {}
        ~State();
        State(const State&) = delete;
        State& operator=(const State&) = delete;
        void answer_once(CallOutcome outcome) noexcept;

        AnswerFn answer;
        std::atomic<bool> answered{false};
    };
    std::shared_ptr<State> state_;
};

struct CommandCall {
    std::string name;
    ArgsPayload args = Json::object();
    std::string window_label = "main";
    // False for a call from a page that is not the application's own (a remote page).
    bool from_local_page = true;
};

}  // namespace wf
