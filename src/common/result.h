#pragma once
// Errors as values: a fallible function returns Result<T>, which holds either the value or the
// exact error text that a command will answer with. A part whose errors carry more than a text
// (the drag-out's) names its own error type: Result<T, DragError>.

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace wf {

struct Error {
    std::string message;
};

inline Error make_error(std::string message) {
    return Error{std::move(message)};
}

template <typename T, typename E = Error>
class [[nodiscard]] Result {
public:
    using value_type = T;
    using error_type = E;

    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}
    // clang-format 14 cannot lay out requires-clauses; these keep the usual layout by hand.
    // clang-format off
    // A value of another type that T can be made from (a sorted JSON value for an ordered one).
    template <typename U>
        requires(!std::is_same_v<std::decay_t<U>, T> && !std::is_same_v<std::decay_t<U>, E> &&
                 !std::is_same_v<std::decay_t<U>, Result> && std::is_constructible_v<T, U &&>)
    Result(U&& value) : state_(std::in_place_index<0>, T(std::forward<U>(value))) {}
    template <typename U>
        requires(!std::is_same_v<U, T> && std::is_constructible_v<T, U &&>)
    Result(Result<U, E>&& other)
        : state_(other.ok() ? std::variant<T, E>(std::in_place_index<0>, T(std::move(other).value()))
                            : std::variant<T, E>(std::in_place_index<1>, other.error())) {}
    // clang-format on

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const E& error() const& { return std::get<1>(state_); }
    E&& error() && { return std::get<1>(std::move(state_)); }
    const std::string& error_text() const requires std::is_same_v<E, Error> {
        return error().message;
    }

private:
    std::variant<T, E> state_;
};

template <typename E>
class [[nodiscard]] Result<void, E> {
public:
    using value_type = void;
    using error_type = E;

    Result() = default;
    Result(E error) : error_(std::move(error)) {}

    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }
    // Nothing to take; lets WF_TRY treat a Status like any other Result.
    void value() const {}

    const E& error() const& { return error_.value(); }
    E&& error() && { return std::move(error_).value(); }
    const std::string& error_text() const requires std::is_same_v<E, Error> {
        return error().message;
    }

private:
    std::optional<E> error_;
};

using Status = Result<void>;

// Prefixes an error with the step that failed ("Failed to create file: " + reason).
template <typename T>
Result<T> with_prefix(Result<T> result, std::string_view prefix) {
    if (result.ok()) return result;
    return Error{std::string(prefix) + result.error_text()};
}

}  // namespace wf

// Evaluates a Result (or Status) expression. On an error, returns that error from the enclosing
// function, whose own Result must take the same error type; otherwise the expression's value is
// the Result's value (moved out of a temporary, copied from a named Result), or nothing for a
// Status:
//     std::string text = WF_TRY(read_whole_file(path));
//     WF_TRY(write_whole_file(path, text));
// A statement expression (GCC and Clang, the mingw-w64 cross build included), as the early return
// needs one to be usable inside an expression.
#define WF_TRY(...)                                                                \
    ({                                                                             \
        auto&& wf_try_result_ = (__VA_ARGS__);                                     \
        if (!wf_try_result_.ok())                                                  \
            return std::forward<decltype(wf_try_result_)>(wf_try_result_).error(); \
        std::forward<decltype(wf_try_result_)>(wf_try_result_).value();            \
    })
