#pragma once
// Errors as values: a fallible function returns Result<T>, which holds either the value or the
// exact error text that a command will answer with.

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace wf {

struct Error {
    std::string message;
};

inline Error make_error(std::string message) { return Error{std::move(message)}; }

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}
    // A value of another type that T can be made from (a sorted JSON value for an ordered one).
    template <typename U>
        requires(!std::is_same_v<std::decay_t<U>, T> && !std::is_same_v<std::decay_t<U>, Error> &&
                 !std::is_same_v<std::decay_t<U>, Result> && std::is_constructible_v<T, U &&>)
    Result(U&& value) : state_(std::in_place_index<0>, T(std::forward<U>(value))) {}
    template <typename U>
        requires(!std::is_same_v<U, T> && std::is_constructible_v<T, U &&>)
    Result(Result<U>&& other)
        : state_(other.ok() ? std::variant<T, Error>(std::in_place_index<0>, T(std::move(other).value()))
                            : std::variant<T, Error>(std::in_place_index<1>, other.error())) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const Error& error() const { return std::get<1>(state_); }
    const std::string& error_text() const { return error().message; }

private:
    std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return error_; }
    const std::string& error_text() const { return error_.message; }

private:
    Error error_;
    bool failed_ = false;
};

using Status = Result<void>;

// Prefixes an error with the step that failed ("Failed to create file: " + reason).
template <typename T>
Result<T> with_prefix(Result<T> result, std::string_view prefix) {
    if (result.ok()) return result;
    return Error{std::string(prefix) + result.error_text()};
}

}  // namespace wf
