/*
 * Turns a JSON document into a flat token list, either by running nlohmann's SAX parser over text
 * or by walking a parsed value. For text, an iterator publishes through a shared pointer how far
 * the lexer has read, and the collector turns that progress into byte offsets as each event
 * arrives. The first fault stops parsing; its message is reworded and given a line and column
 * computed from the stream's own copy of the text. Both routes finish by appending EndOfInput.
 */
#include "json/token_stream.h"

#include <iterator>
#include <optional>

namespace wf::json {
namespace {

// Leaves all but the kind at its default, so the offsets stay 0 unless the caller sets them.
Token make_token(TokenKind kind) {
    Token token;
    token.kind = kind;
    return token;
}

// Iterator over the text that publishes how far the lexer has read, so that each token can be
// given the position at which it was recognised.
class TrackingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    TrackingIterator() = default;
    TrackingIterator(const char* at, const char** progress) : at_(at), progress_(progress) {}

    reference operator*() const { return *at_; }
    TrackingIterator& operator++() {
        ++at_;
        // Copies of an iterator share one progress variable, so the count stays right whichever
        // copy the parser advances. A default-constructed iterator has nowhere to publish.
        if (progress_) *progress_ = at_;
        return *this;
    }
    TrackingIterator operator++(int) {
        TrackingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const TrackingIterator& other) const { return at_ == other.at_; }
    bool operator!=(const TrackingIterator& other) const { return at_ != other.at_; }

private:
    const char* at_ = nullptr;
    const char** progress_ = nullptr;
};

// Picks the message by searching for fragments of nlohmann's wording, so the order of the tests
// matters and a change of that wording would change the results. "unexpected end of input" itself
// contains "expected end of input", so the end-of-text case must be tested before the
// trailing-characters case.
std::string describe_syntax_error(const std::string& lexer_message, bool at_end) {
    const auto has = [&](std::string_view part) {
        return lexer_message.find(part) != std::string::npos;
    };
    if (has("unexpected end of input") || (at_end && !has("expected end of input")))
        return "EOF while parsing a value";
    if (has("expected end of input")) return "trailing characters";
    // Faults inside a string are tested before the "expected ..." fragments: a bad escape in an
    // object key also produces "expected string literal", and the escape is the more exact cause.
    if (has("control character"))
        return "control character (\\u0000-\\u001F) found while parsing a string";
    if (has("forbidden character after backslash") || has("'\\u' must be followed"))
        return "invalid escape";
    if (has("surrogate") || has("ill-formed UTF-8")) return "invalid unicode code point";
    if (has("expected ':'")) return "expected `:`";
    if (has("expected ',' or '}'")) return "expected `,` or `}`";
    if (has("expected ',' or ']'")) return "expected `,` or `]`";
    if (has("expected string literal")) return "key must be a string";
    if (has("invalid number")) return "invalid number";
    return "expected value";
}

// SAX handler for nlohmann's parser: each event appends one token and returns true to go on or
// false to stop. Both pointers given to the constructor must outlive the parse, and the text they
// refer to must not move while it runs.
class TokenCollector {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    TokenCollector(const char* begin, const char* const* progress)
        : begin_(begin), progress_(progress) {}

    bool null() { return push(TokenKind::Null); }
    bool boolean(bool value) {
        Token& token = add(TokenKind::Boolean);
        token.boolean_value = value;
        return true;
    }
    bool number_integer(number_integer_t value) {
        Token& token = add(TokenKind::Integer);
        token.integer_value = value;
        return true;
    }
    bool number_unsigned(number_unsigned_t value) {
        Token& token = add(TokenKind::Unsigned);
        token.unsigned_value = value;
        return true;
    }
    bool number_float(number_float_t value, const string_t& literal) {
        Token& token = add(TokenKind::Float);
        token.float_value = value;
        token.text = literal;
        return true;
    }
    // The parser passes its string by mutable reference and does not need it afterwards, so it can
    // be moved out. A float's literal arrives as const and is copied.
    bool string(string_t& value) {
        add(TokenKind::String).text = std::move(value);
        return true;
    }
    // Text input never raises this event; it belongs to the binary formats of the library.
    bool binary(binary_t&) { return false; }
    bool start_object(std::size_t) { return enter(TokenKind::BeginObject); }
    bool key(string_t& value) {
        add(TokenKind::Key).text = std::move(value);
        return true;
    }
    bool end_object() {
        --depth_;
        return push(TokenKind::EndObject);
    }
    bool start_array(std::size_t) { return enter(TokenKind::BeginArray); }
    bool end_array() {
        --depth_;
        return push(TokenKind::EndArray);
    }
    // Called by the parser for a fault it finds itself. The raw message is kept beside the
    // reworded one because trailing_comma_at() needs to know which token was unexpected.
    bool parse_error(std::size_t position, const std::string& /*last_token*/,
                     const nlohmann::detail::exception& error) {
        error_ = describe_syntax_error(error.what(), false);
        lexer_message_ = error.what();
        // nlohmann counts the characters read, the failing one included: that is the column.
        error_offset_ = position;
        failed_ = true;
        return false;
    }

    // Moves the list out, so call it once, after parsing.
    std::vector<Token> take_tokens() { return std::move(tokens_); }
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    const std::string& lexer_message() const { return lexer_message_; }
    size_t error_offset() const { return error_offset_; }

private:
    size_t offset_now() const { return static_cast<size_t>(*progress_ - begin_); }
    // Appends a token and derives its extent from the read progress and the end of the previous
    // token. In "[12,3]" the lexer has read 4 bytes when it reports 12; the comma is trimmed,
    // giving 1 to 3. The next token starts its search at 3, skips the comma and covers 4 to 5. The
    // returned reference holds only until the next add().
    Token& add(TokenKind kind) {
        size_t end = offset_now();
        // A number is only known to have ended once the lexer has read the byte after it.
        if (kind == TokenKind::Unsigned || kind == TokenKind::Integer || kind == TokenKind::Float) {
            while (end > last_end_ && !is_number_byte(begin_[end - 1])) --end;
        }
        // Whatever separators lie between two tokens belong to neither, so the start moves past
        // them.
        size_t start = last_end_;
        while (start < end && is_separator_byte(begin_[start])) ++start;
        tokens_.emplace_back();
        Token& token = tokens_.back();
        token.kind = kind;
        token.start = start;
        token.end = end;
        last_end_ = end;
        return token;
    }
    static bool is_number_byte(char c) {
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
    }
    static bool is_separator_byte(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == ':';
    }
    bool push(TokenKind kind) {
        add(kind);
        return true;
    }
    bool enter(TokenKind kind) {
        // The depth is checked before the token is added: 128 open containers pass and the 129th
        // stops the parse. Returning false raises no parse_error(), so the failure is recorded
        // here, with lexer_message_ left empty and the offset counting the opening bracket.
        if (++depth_ > kMaxNestingDepth) {
            failed_ = true;
            error_ = "recursion limit exceeded";
            error_offset_ = offset_now();
            return false;
        }
        return push(kind);
    }

    const char* begin_;
    const char* const* progress_;
    std::vector<Token> tokens_;
    size_t last_end_ = 0;
    int depth_ = 0;
    bool failed_ = false;
    std::string error_;
    std::string lexer_message_;
    size_t error_offset_ = 0;
};

// Appends the tokens of a value depth first, containers enclosed by their Begin and End tokens.
// Offsets stay 0, and a Float carries no literal in its text, unlike one read from a document.
void append_value_tokens(const Json& value, std::vector<Token>& out) {
    Token token;
    switch (value.type()) {
        case Json::value_t::null:
            token.kind = TokenKind::Null;
            break;
        case Json::value_t::boolean:
            token.kind = TokenKind::Boolean;
            token.boolean_value = value.get<bool>();
            break;
        case Json::value_t::number_unsigned:
            token.kind = TokenKind::Unsigned;
            token.unsigned_value = value.get<uint64_t>();
            break;
        case Json::value_t::number_integer:
            token.kind = TokenKind::Integer;
            token.integer_value = value.get<int64_t>();
            break;
        case Json::value_t::number_float:
            token.kind = TokenKind::Float;
            token.float_value = value.get<double>();
            break;
        case Json::value_t::string:
            token.kind = TokenKind::String;
            token.text = value.get<std::string>();
            break;
        case Json::value_t::object:
            out.push_back(make_token(TokenKind::BeginObject));
            for (const auto& [key, member] : value.items()) {
                Token key_token = make_token(TokenKind::Key);
                key_token.text = key;
                out.push_back(std::move(key_token));
                append_value_tokens(member, out);
            }
            out.push_back(make_token(TokenKind::EndObject));
            return;
        case Json::value_t::array:
            out.push_back(make_token(TokenKind::BeginArray));
            for (const auto& element : value) append_value_tokens(element, out);
            out.push_back(make_token(TokenKind::EndArray));
            return;
        // Kinds with no token of their own, such as binary, come out as Null.
        default:
            token.kind = TokenKind::Null;
            break;
    }
    out.push_back(std::move(token));
}

// A "]" closing an array or a "}" closing an object right after a comma (whitespace aside),
// which the lexer reports as an unexpected token: where that closing character stands, if so.
std::optional<size_t> trailing_comma_at(std::string_view text, size_t offset,
                                        std::string_view lexer_message) {
    // The message says which closing character was unexpected; the text then has to confirm that a
    // comma precedes it. In {"a":] the byte before the bracket is a colon, so no position is
    // returned.
    char closing = 0;
    if (lexer_message.find("parsing value - unexpected ']'") != std::string_view::npos)
        closing = ']';
    if (lexer_message.find("parsing object key - unexpected '}'") != std::string_view::npos)
        closing = '}';
    if (closing == 0 || offset >= text.size()) return std::nullopt;
    // The lexer's offset may stand on the comma or on the closing character.
    if (text[offset] == ',') {
        const size_t next = text.find_first_not_of(" \t\r\n", offset + 1);
        if (next != std::string_view::npos && text[next] == closing) return next;
        return std::nullopt;
    }
    // At offset 0 nothing can precede the character, and offset - 1 would wrap round and search
    // the whole text.
    if (text[offset] != closing || offset == 0) return std::nullopt;
    const size_t before = text.find_last_not_of(" \t\r\n", offset - 1);
    if (before != std::string_view::npos && text[before] == ',') return offset;
    return std::nullopt;
}

}  // namespace

std::string TokenStream::position_suffix(size_t consumed) const {
    if (!from_text) return {};
    size_t line = 1;
    size_t column = 0;
    for (size_t i = 0; i < consumed && i < source.size(); ++i) {
        if (source[i] == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
    return " at line " + std::to_string(line) + " column " + std::to_string(column);
}

Result<TokenStream> tokenize_text(std::string_view text) {
    TokenStream stream;
    // The copy is made first because the collector's pointers and the error positions all refer to
    // it, not to the caller's view.
    stream.source.assign(text);
    stream.from_text = true;

    // The lexer would skip a byte-order mark silently; a file that starts with one is not JSON.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        return make_error("expected value" + stream.position_suffix(1));
    // Covers empty text too, and places the error after the last byte.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return make_error("EOF while parsing a value" + stream.position_suffix(text.size()));

    const char* begin = stream.source.data();
    const char* end = begin + stream.source.size();
    const char* progress = begin;
    TokenCollector collector(begin, &progress);
    // The two flags make the parser reject anything but whitespace after the value and treat
    // comments as faults. The result is not needed, since the collector records the failure.
    Json::sax_parse(TrackingIterator(begin, &progress), TrackingIterator(end, &progress),
                    &collector, Json::input_format_t::json, true, false);
    if (collector.failed()) {
        size_t offset = collector.error_offset();
        // The lexer also counts its attempt to read past the last byte, so the offset can be one
        // greater than the size.
        if (offset > stream.source.size()) offset = stream.source.size();
        std::string error = collector.error();
        // The offset counts the bytes read, the failing one included.
        const std::optional<size_t> closing =
            offset > 0 ? trailing_comma_at(stream.source, offset - 1, collector.lexer_message())
                       : std::nullopt;
        if (closing) {
            error = "trailing comma";
            // Converts the index back to a count of bytes read: in "[1,]" the bracket has index 3,
            // so the error is reported at column 4.
            offset = *closing + 1;
        }
        return make_error(error + stream.position_suffix(offset));
    }
    stream.tokens = collector.take_tokens();
    Token end_token = make_token(TokenKind::EndOfInput);
    // An empty range at the very end, so an error about missing input can point there.
    end_token.start = end_token.end = stream.source.size();
    stream.tokens.push_back(std::move(end_token));
    return stream;
}

// Leaves from_text false, which makes position_suffix() return nothing for these streams.
TokenStream tokenize_value(const Json& value) {
    TokenStream stream;
    append_value_tokens(value, stream.tokens);
    stream.tokens.push_back(make_token(TokenKind::EndOfInput));
    return stream;
}

}  // namespace wf::json
