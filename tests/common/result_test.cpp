/*
 * Checks how Result and Status carry a value or an error, and how WF_TRY unwraps the one or
 * returns the other from the enclosing function. Small functions chain WF_TRY steps, and the tests
 * look at what comes out at the end. They cover early return, move-only values, an error type
 * other than text, and reading a named result twice.
 */
#include "common/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace wf {
namespace {

// An error type without a default state, as the drag-out's is.
struct Refusal {
    explicit Refusal(int code) : code(code) {}
    int code;
};

Result<int> parse_digit(char c) {
    // Rejecting other characters here keeps the result below within 0 to 9.
    if (c < '0' || c > '9') return make_error(std::string("not a digit: ") + c);
    return c - '0';
}

Status check_even(int n) {
    if (n % 2 != 0) return make_error("odd");
    // An empty initializer is the success value of a Status.
    return {};
}

// Each step runs only when the one before it succeeded; `steps` records how far it got.
Result<int> doubled_even_digit(char c, std::vector<std::string>& steps) {
    int digit = WF_TRY(parse_digit(c));
    steps.push_back("parsed");
    // A Status has no value to take, so WF_TRY stands as a statement; for '3' it returns "odd" and
    // "checked" is never recorded.
    WF_TRY(check_even(digit));
    steps.push_back("checked");
    return digit * 2;
}

TEST(ResultTest, TryReturnsTheFirstErrorAndSkipsTheRest) {
    struct Case {
        char input;
        std::string error;  // empty: succeeds with 2 * digit
        std::vector<std::string> steps;
    };
    const std::vector<Case> cases = {
        {'4', "", {"parsed", "checked"}},
        {'x', "not a digit: x", {}},
        {'3', "odd", {"parsed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        std::vector<std::string> steps;
        Result<int> result = doubled_even_digit(c.input, steps);
        EXPECT_EQ(steps, c.steps);
        if (c.error.empty()) {
            ASSERT_TRUE(result.ok());
            // For '4' this is 4 * 2 = 8.
            EXPECT_EQ(*result, (c.input - '0') * 2);
        } else {
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error_text(), c.error);
        }
    }
}

Result<std::unique_ptr<std::string>, Refusal> make_box(bool ok) {
    if (!ok) return Refusal(7);
    return std::make_unique<std::string>("boxed");
}

Result<std::string, Refusal> unbox(bool ok) {
    // The error type must match that of make_box, since a Refusal is passed on as it is, code 7
    // included.
    std::unique_ptr<std::string> box = WF_TRY(make_box(ok));  // moved out, never copied
    return *box;
}

TEST(ResultTest, TryMovesValuesAndCarriesItsOwnErrorType) {
    Result<std::string, Refusal> good = unbox(true);
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(*good, "boxed");

    Result<std::string, Refusal> bad = unbox(false);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().code, 7);

    Result<void, Refusal> refused = Refusal(3);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, 3);
    EXPECT_TRUE((Result<void, Refusal>{}).ok());
}

// Reads the same result twice on purpose: if the first WF_TRY moved the text out, the second could
// find it empty and "abc" would no longer give 3 + 3 = 6.
Result<size_t> length_twice(const Result<std::string>& named) {
    std::string first = WF_TRY(named);
    std::string second = WF_TRY(named);
    return first.size() + second.size();
}

TEST(ResultTest, TryCopiesFromANamedResultAndLeavesItWhole) {
    const Result<std::string> named = std::string("abc");
    Result<size_t> total = length_twice(named);
    ASSERT_TRUE(total.ok());
    EXPECT_EQ(*total, 6u);
    EXPECT_EQ(*named, "abc");
    // The error converts to a temporary Result<std::string>, and the first WF_TRY passes its text
    // on as a Result<size_t>.
    EXPECT_EQ(length_twice(make_error("gone")).error_text(), "gone");
}

}  // namespace
}  // namespace wf
