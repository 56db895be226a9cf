#pragma once
// A JSON document as a flat list of tokens, read either from text (with the position of each
// token, for "at line L column C" in errors) or from an already parsed value. The strict record
// readers walk this list, so records read alike from a file and from a command argument.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "json/json.h"

namespace wf::json {

enum class TokenKind {
    BeginObject,
    EndObject,
    BeginArray,
    EndArray,
    Key,
    String,
    Unsigned,
    Integer,
    Float,
    Boolean,
    Null,
    EndOfInput,
};

struct Token {
    TokenKind kind = TokenKind::EndOfInput;
    std::string text;  // Key and String: the decoded text; Float: the literal as written
    uint64_t unsigned_value = 0;
    int64_t integer_value = 0;
    double float_value = 0;
    bool boolean_value = false;
    // Byte offsets in the source text: where the token starts, and how far reading had got when
    // it was recognised (one past its last byte).
    size_t start = 0;
    size_t end = 0;
};

// Nesting deeper than this fails, like a file with 129 nested arrays.
inline constexpr int kMaxNestingDepth = 128;

struct TokenStream {
    std::vector<Token> tokens;  // always ends with EndOfInput
    std::string source;         // empty when built from a value
    bool from_text = false;

    // " at line L column C" for text input, empty for a value; `consumed` is the number of bytes
    // read so far, so the column counts the bytes read on that line.
    std::string position_suffix(size_t consumed) const;
};

// Tokenizes one JSON document. Whitespace may surround the value; anything else after it, a
// leading byte-order mark, a syntax fault or nesting beyond kMaxNestingDepth is an error whose
// text ends with the line and column.
Result<TokenStream> tokenize_text(std::string_view text);
TokenStream tokenize_value(const Json& value);

}  // namespace wf::json
