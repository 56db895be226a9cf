/*
 * Reads records from a flat list of tokens that has been made beforehand. RecordCursor holds an
 * index into that list and offers readers that take one value each; read_record looks at the first
 * token and picks the object or the array form, then lets each FieldSpec's own reader take its
 * value from the same cursor. Every reader must leave the cursor just past its value, since the
 * next step relies on it. The first error ends the read, and fields stored before it keep their
 * new values.
 */
#include "json/record_reader.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace wf::json {
namespace {

// Whole numbers below 1e16 keep one decimal so that they still read as floats: 8910 gives
// "8910.0". Others take the shortest text that reads back as the same value, such as "0.5" or
// "1e+16".
std::string format_float(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e16) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.1f", value);
        return buffer;
    }
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "NaN";
    return std::string(buffer, end);
}

}  // namespace

std::string describe_token(const Token& token) {
    switch (token.kind) {
        case TokenKind::Null:
            return "null";
        case TokenKind::Boolean:
            return std::string("boolean `") + (token.boolean_value ? "true" : "false") + "`";
        case TokenKind::Unsigned:
            return "integer `" + std::to_string(token.unsigned_value) + "`";
        case TokenKind::Integer:
            return "integer `" + std::to_string(token.integer_value) + "`";
        case TokenKind::Float:
            return "floating point `" + format_float(token.float_value) + "`";
        case TokenKind::String:
            // Dumping the text as JSON adds the quotes and escapes those inside it, so the message
            // stays on one line.
            return "string " +
                   Json(token.text).dump(-1, ' ', false, Json::error_handler_t::replace);
        case TokenKind::BeginObject:
            return "map";
        case TokenKind::BeginArray:
            return "sequence";
        default:
            return "end of input";
    }
}

std::string invalid_type(const Token& token, std::string_view expected) {
    return "invalid type: " + describe_token(token) + ", expected " + std::string(expected);
}

// The three position helpers differ only in the offset they pass on. For a token with start 10 and
// end 12, this one passes 11, error_at_end passes 12 and error_before passes 10.
Error RecordCursor::error_at_start(const Token& token, std::string message) const {
    return make_error(std::move(message) + stream_.position_suffix(token.start + 1));
}

Error RecordCursor::error_at_end(const Token& token, std::string message) const {
    return make_error(std::move(message) + stream_.position_suffix(token.end));
}

Error RecordCursor::wrong_type_error(const Token& token, std::string_view expected) const {
    const bool container =
        token.kind == TokenKind::BeginObject || token.kind == TokenKind::BeginArray;
    return container ? error_before(token, invalid_type(token, expected))
                     : error_at_end(token, invalid_type(token, expected));
}

Error RecordCursor::error_before(const Token& token, std::string message) const {
    return make_error(std::move(message) + stream_.position_suffix(token.start));
}

Result<std::string> RecordCursor::read_string() {
    // The reference points into the stream's token list, not at the cursor, so it stays valid when
    // skip_rest_of moves on.
    const Token& token = next();
    if (token.kind != TokenKind::String) {
        // Moves past a whole object or array, so that even a failed read has consumed one value.
        skip_rest_of(token);
        return wrong_type_error(token, "a string");
    }
    return token.text;
}

Result<bool> RecordCursor::read_bool() {
    const Token& token = next();
    if (token.kind != TokenKind::Boolean) {
        skip_rest_of(token);
        return wrong_type_error(token, "a boolean");
    }
    return token.boolean_value;
}

template <typename T>
Result<T> RecordCursor::read_unsigned(std::string_view type_name, uint64_t max) {
    const Token& token = next();
    // A value built in code holds non-negative integers as signed ones.
    const bool non_negative_integer = token.kind == TokenKind::Integer && token.integer_value >= 0;
    if (token.kind == TokenKind::Unsigned || non_negative_integer) {
        const uint64_t value = non_negative_integer ? static_cast<uint64_t>(token.integer_value)
                                                    : token.unsigned_value;
        if (value > max)
            return error_at_end(token, "invalid value: " + describe_token(token) + ", expected " +
                                           std::string(type_name));
        return static_cast<T>(value);
    }
    // Only negative integers get here, as the branch above has taken the others.
    if (token.kind == TokenKind::Integer)
        return error_at_end(token, "invalid value: " + describe_token(token) + ", expected " +
                                       std::string(type_name));
    // A float is a wrong type even when it is whole: 5.0 is refused and not turned into 5.
    skip_rest_of(token);
    return wrong_type_error(token, type_name);
}

Result<uint8_t> RecordCursor::read_u8() {
    return read_unsigned<uint8_t>("u8", 255);
}
Result<uint16_t> RecordCursor::read_u16() {
    return read_unsigned<uint16_t>("u16", 65535);
}
Result<uint64_t> RecordCursor::read_u64() {
    // With the largest uint64_t as the limit the range check can't fail, so only negative numbers
    // are out of range.
    return read_unsigned<uint64_t>("u64", std::numeric_limits<uint64_t>::max());
}

void RecordCursor::skip_value() {
    skip_rest_of(next());
}

void RecordCursor::skip_rest_of(const Token& opened) {
    if (opened.kind != TokenKind::BeginObject && opened.kind != TokenKind::BeginArray) return;
    // The opening token is already consumed, so the depth starts at 1. For [1,{}] it stays 1 at
    // the number, goes to 2 and back to 1 for the inner object, and reaches 0 at the closing
    // bracket.
    int depth = 1;
    // next() doesn't move past the last token, so without the test for the end of input an
    // unclosed value would loop for ever.
    while (depth > 0 && peek().kind != TokenKind::EndOfInput) {
        const TokenKind kind = next().kind;
        if (kind == TokenKind::BeginObject || kind == TokenKind::BeginArray) ++depth;
        if (kind == TokenKind::EndObject || kind == TokenKind::EndArray) --depth;
    }
}

// Peeks without consuming, so the cursor stays on the token that the error points at.
Status RecordCursor::expect_end() {
    if (peek().kind != TokenKind::EndOfInput) return error_at_start(peek(), "trailing characters");
    return {};
}

namespace {

// Fields may come in any order. `seen` has one flag per field and serves both the duplicate check
// and the search for missing fields after the closing brace.
Status read_object_form(RecordCursor& cursor, std::span<const FieldSpec> fields) {
    cursor.next();  // '{'
    std::vector<bool> seen(fields.size(), false);
    while (cursor.peek().kind == TokenKind::Key) {
        const Token& key = cursor.next();
        size_t field = fields.size();
        // The outer loop stops at the first field that accepts the key, so an earlier field wins
        // if two list the same key. fields.size() stands for "no match".
        for (size_t i = 0; i < fields.size() && field == fields.size(); ++i)
            for (std::string_view accepted : fields[i].keys)
                if (key.text == accepted) field = i;
        if (field == fields.size()) {
            cursor.skip_value();
            continue;
        }
        // The flag belongs to the field, not the key: two different keys of one field also count
        // as a duplicate, and the error gives the field's name, not the key as written.
        if (seen[field])
            return cursor.error_at_end(key,
                                       "duplicate field `" + std::string(fields[field].name) + "`");
        seen[field] = true;
        // The flag is already set, so a null value counts as given; whether null is accepted is up
        // to the field's reader.
        WF_TRY(fields[field].read(cursor));
    }
    const Token& close = cursor.next();  // '}'
    for (size_t i = 0; i < fields.size(); ++i)
        if (!seen[i] && fields[i].when_missing == FieldSpec::WhenMissing::Fail)
            return cursor.error_at_end(close,
                                       "missing field `" + std::string(fields[i].name) + "`");
    return {};
}

// Values are matched to fields by position alone, so the order of `fields` is part of the format
// and only fields at the end can be left out.
Status read_array_form(RecordCursor& cursor, std::string_view record_name,
                       std::span<const FieldSpec> fields) {
    cursor.next();  // '['
    size_t count = 0;
    for (; count < fields.size(); ++count) {
        if (cursor.peek().kind == TokenKind::EndArray) break;
        WF_TRY(fields[count].read(cursor));
    }
    // The array ended early. With three fields and one value, count is 1: the read succeeds if the
    // second and third have defaults, else it fails with "invalid length 1, expected ... with 3
    // elements".
    if (count < fields.size()) {
        for (size_t i = count; i < fields.size(); ++i) {
            if (fields[i].when_missing == FieldSpec::WhenMissing::Fail)
                return cursor.error_before(
                    cursor.peek(), "invalid length " + std::to_string(count) + ", expected " +
                                       std::string(record_name) + " with " +
                                       std::to_string(fields.size()) + " elements");
        }
        cursor.next();  // ']'
        return {};
    }
    if (cursor.peek().kind != TokenKind::EndArray) {
        // Text input fails at the first extra element. A value built in code has no position to
        // give, so the rest is counted instead: four elements for two fields give "invalid length
        // 4".
        if (cursor.from_text()) return cursor.error_at_start(cursor.peek(), "trailing characters");
        size_t length = count;
        while (cursor.peek().kind != TokenKind::EndArray) {
            cursor.skip_value();
            ++length;
        }
        return cursor.error_before(cursor.peek(), "invalid length " + std::to_string(length) +
                                                      ", expected fewer elements in array");
    }
    cursor.next();  // ']'
    return {};
}

}  // namespace

Status read_record(RecordCursor& cursor, std::string_view record_name,
                   std::span<const FieldSpec> fields) {
    // Only peeks, because both forms consume the opening token themselves.
    switch (cursor.peek().kind) {
        case TokenKind::BeginObject:
            return read_object_form(cursor, fields);
        case TokenKind::BeginArray:
            return read_array_form(cursor, record_name, fields);
        default: {
            // Only tokens that open neither form get here, so a single next() takes the whole
            // scalar and the error is placed after it.
            const Token& token = cursor.next();
            return cursor.wrong_type_error(token, record_name);
        }
    }
}

}  // namespace wf::json
