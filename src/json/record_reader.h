#pragma once
// Strict readers for the program's records, shared by the preferences file, the command
// arguments and the manifest files. The rules:
//   - keys are compared byte for byte; a key that names no field is skipped with its value;
//   - a field given twice fails with "duplicate field `x`";
//   - a missing field takes its default, or fails with "missing field `x`" (first in
//     declaration order) when it has none;
//   - a record may also be written as an array of its field values in declaration order;
//   - wrong types fail with "invalid type: <found>, expected <what>", out-of-range numbers with
//     "invalid value: ...";
//   - errors of text input end with " at line L column C".

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "json/token_stream.h"

namespace wf::json {

class RecordCursor {
public:
    explicit RecordCursor(const TokenStream& stream) : stream_(stream) {}

    const Token& peek() const { return stream_.tokens[index_]; }
    const Token& next() { return stream_.tokens[index_ < last() ? index_++ : index_]; }
    bool from_text() const { return stream_.from_text; }

    // Error texts with a position for text input: at the first byte of a token (a value of the
    // wrong kind), after its last byte (a value out of range, a repeated key, a missing field at
    // the closing brace), or just before it.
    Error error_at_start(const Token& token, std::string message) const;
    Error error_at_end(const Token& token, std::string message) const;
    Error error_before(const Token& token, std::string message) const;
    // A value of the wrong kind: reported after a scalar (it has been read), before an object or
    // array (it has not).
    Error wrong_type_error(const Token& token, std::string_view expected) const;

    // Primitive readers. Each consumes one value.
    Result<std::string> read_string();
    Result<bool> read_bool();
    Result<uint8_t> read_u8();
    Result<uint16_t> read_u16();
    Result<uint64_t> read_u64();
    // Skips one well-formed value of any kind (already checked by the tokenizer).
    void skip_value();

    // After the top-level value: only the end of input may follow.
    Status expect_end();

private:
    size_t last() const { return stream_.tokens.size() - 1; }
    // After a failed read of `opened`, moves past the rest of that value.
    void skip_rest_of(const Token& opened);
    template <typename T>
    Result<T> read_unsigned(std::string_view type_name, uint64_t max);

    const TokenStream& stream_;
    size_t index_ = 0;
};

// "null", "boolean `true`", "integer `5`", "floating point `8910.0`", "string \"x\"", "map",
// "sequence": how a found value is named in type errors.
std::string describe_token(const Token& token);
std::string invalid_type(const Token& token, std::string_view expected);

// One field of a record: its name (used in duplicate and missing errors), the keys that fill it,
// how to read its value, and whether it has a default.
struct FieldSpec {
    std::string_view name;
    std::vector<std::string_view> keys;
    std::function<Status(RecordCursor&)> read;
    enum class WhenMissing { UseDefault, Fail } when_missing = WhenMissing::Fail;
};

// A field whose value one of the cursor's primitive readers stores straight into `target`.
template <typename T>
FieldSpec value_field(std::string_view name, std::vector<std::string_view> keys, T& target,
                      Result<T> (RecordCursor::*read)(), FieldSpec::WhenMissing when_missing) {
    return FieldSpec{name, std::move(keys),
                     [&target, read](RecordCursor& cursor) -> Status {
                         T value = WF_TRY((cursor.*read)());
                         target = std::move(value);
                         return {};
                     },
                     when_missing};
}

// Reads one record (object or array form) whose fields are described by `fields`, in
// declaration order. `record_name` is e.g. "struct Preferences".
Status read_record(RecordCursor& cursor, std::string_view record_name,
                   std::span<const FieldSpec> fields);

// Reads a JSON array whose elements are read by `read_element`, in order; the first failure
// ends the read.
template <typename T>
Result<std::vector<T>> read_list(RecordCursor& cursor,
                                 const std::function<Result<T>(RecordCursor&)>& read_element) {
    const Token& first = cursor.peek();
    if (first.kind != TokenKind::BeginArray) return cursor.wrong_type_error(first, "a sequence");
    cursor.next();
    std::vector<T> items;
    while (cursor.peek().kind != TokenKind::EndArray) {
        T item = WF_TRY(read_element(cursor));
        items.push_back(std::move(item));
    }
    cursor.next();
    return items;
}

// Reads a whole text as one record with `read`, then requires the end of input.
template <typename T>
Result<T> read_text(std::string_view text, const std::function<Result<T>(RecordCursor&)>& read) {
    TokenStream stream = WF_TRY(tokenize_text(text));
    RecordCursor cursor(stream);
    T record = WF_TRY(read(cursor));
    WF_TRY(cursor.expect_end());
    return record;
}

template <typename T>
Result<T> read_value(const Json& value, const std::function<Result<T>(RecordCursor&)>& read) {
    TokenStream stream = tokenize_value(value);
    RecordCursor cursor(stream);
    return read(cursor);
}

}  // namespace wf::json
