#pragma once
// The one way a command of the page is run and answered, for the program's own commands and the
// plug-ins' alike: the body gives its value or its error text, and the call is answered with it.
// An exception from the body is answered "internal error: <what>" ("internal error" for one that
// is no std::exception). Nothing leaves it, so it may run on a worker, where an escaping
// exception would end the process.

#include <exception>
#include <utility>

#include "bridge/command_call.h"

namespace wf {

// Answers the call with the exception's "internal error" text.
void reject_with_exception(const Responder& responder, const std::exception_ptr& error) noexcept;

template <typename Body>
void run_and_answer(const Responder& responder, Body&& body) noexcept {
    try {
        auto result = std::forward<Body>(body)();
        if (result.ok())
            responder.resolve(std::move(result).value());
        else
            responder.reject(result.error_text());
    } catch (...) {
        reject_with_exception(responder, std::current_exception());
    }
}

}  // namespace wf
