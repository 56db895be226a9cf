// The strict record rules, on a small record with a defaulted text, a defaulted nested record and
// a required text: the same shapes the preferences and asset records use.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "json/record_reader.h"

namespace {

using wf::Json;
using wf::Result;
using wf::Status;
using wf::json::FieldSpec;
using wf::json::RecordCursor;

// The two defaults differ, so a test can tell a field that was left alone from one that took its
// neighbour's value. Both are the values expected when a text omits the nested record.
struct Inner {
    uint16_t port = 8910;
    uint16_t other = 8911;
};

// The members stand in the order that read_sample lists them. The struct itself does not enforce
// the required name: only the Fail rule in that list does.
struct Sample {
    std::string name;        // required
    std::string label = "";  // defaults to empty
    Inner inner;             // defaults field by field
};

// Each lambda writes through a reference into the local record, so the field list must be used up
// before this function returns. A field that never turns up keeps its initializer: {"port":1}
// gives 1 and 8911.
Result<Inner> read_inner(RecordCursor& cursor) {
    Inner inner;
    // The order is part of the format: a record written as an array fills these fields by
    // position, so [7] sets port and leaves other at 8911.
    const std::array fields{
        FieldSpec{"port",
                  {"port"},
                  [&](RecordCursor& c) -> Status {
                      inner.port = WF_TRY(c.read_u16());
                      return {};
                  },
                  FieldSpec::WhenMissing::UseDefault},
        FieldSpec{"other",
                  {"other"},
                  [&](RecordCursor& c) -> Status {
                      inner.other = WF_TRY(c.read_u16());
                      return {};
                  },
                  FieldSpec::WhenMissing::UseDefault},
    };
    // A failed field ends the read here with its error, and the half-filled record is dropped. The
    // text "struct Inner" appears word for word in type errors.
    WF_TRY(wf::json::read_record(cursor, "struct Inner", fields));
    return inner;
}

Result<Sample> read_sample(RecordCursor& cursor) {
    Sample sample;
    // A field may list several accepted keys. They count as one field, so using both is a
    // duplicate, and errors give the field's own name even when the alias was the key read.
    const std::array fields{
        FieldSpec{"name",
                  {"name", "Name_alias"},
                  [&](RecordCursor& c) -> Status {
                      sample.name = WF_TRY(c.read_string());
                      return {};
                  },
                  FieldSpec::WhenMissing::Fail},
        FieldSpec{"label",
                  {"label"},
                  [&](RecordCursor& c) -> Status {
                      sample.label = WF_TRY(c.read_string());
                      return {};
                  },
                  FieldSpec::WhenMissing::UseDefault},
        FieldSpec{"inner",
                  {"inner"},
                  [&](RecordCursor& c) -> Status {
                      // The nested reader continues on the same cursor, which is why an error
                      // inside inner still carries its column in the whole text.
                      sample.inner = WF_TRY(read_inner(c));
                      return {};
                  },
                  FieldSpec::WhenMissing::UseDefault},
    };
    WF_TRY(wf::json::read_record(cursor, "struct Sample", fields));
    return sample;
}

// Goes through the text entry point, which also refuses anything but whitespace after the record.
Result<Sample> from_text(const std::string& text) {
    return wf::json::read_text<Sample>(text, &read_sample);
}

TEST(RecordReader, AcceptedTexts) {
    struct Case {
        std::string text;
        std::string name, label;
        uint16_t port, other;
    };
    // Unknown keys are skipped whatever their value and may even repeat, as "extra" does. In the
    // array form, trailing fields may be left out as long as the required first one is there.
    const Case cases[] = {
        {R"({"name":"a"})", "a", "", 8910, 8911},
        {R"({"name":"a","label":"b","inner":{"port":1}})", "a", "b", 1, 8911},
        {R"({"extra":[{"deep":[1,2,{"x":null}]}],"name":"a","extra":5})", "a", "", 8910, 8911},
        {R"({"Name_alias":"via alias"})", "via alias", "", 8910, 8911},
        {R"({"NAME":"x","name":"a"})", "a", "", 8910, 8911},  // case matters: NAME is unknown
        {" \t\r\n{\"name\":\"a\"}\n  ", "a", "", 8910, 8911},
        {R"(["a"])", "a", "", 8910, 8911},
        {R"(["a","b",[0,65535]])", "a", "b", 0, 65535},
        {R"(["a","b",[7]])", "a", "b", 7, 8911},
    };
    for (const Case& c : cases) {
        auto sample = from_text(c.text);
        // Stops the test on a refusal, because the lines below dereference the result.
        ASSERT_TRUE(sample.ok()) << c.text << " -> " << sample.error_text();
        EXPECT_EQ(sample->name, c.name) << c.text;
        EXPECT_EQ(sample->label, c.label) << c.text;
        EXPECT_EQ(sample->inner.port, c.port) << c.text;
        EXPECT_EQ(sample->inner.other, c.other) << c.text;
    }
}

TEST(RecordReader, RefusedTexts) {
    struct Case {
        std::string text;
        std::string error;
    };
    // Columns count from 1 and mark where reading stopped. In the first case the second "name"
    // fills columns 13 to 18, so the duplicate is reported at its closing quote, before its value
    // is read. A number is reported at its last character: 70000 fills columns 29 to 33.
    const Case cases[] = {
        {R"({"name":"a","name":"b"})", "duplicate field `name` at line 1 column 18"},
        {R"({"name":"a","Name_alias":"b"})", "duplicate field `name` at line 1 column 24"},
        {R"({"name":"a","inner":{"port":1,"port":2}})",
         "duplicate field `port` at line 1 column 36"},
        {R"({"label":"b"})", "missing field `name` at line 1 column 13"},
        {R"({"name":null})", "invalid type: null, expected a string at line 1 column 12"},
        {R"({"name":"a","inner":{"port":70000}})",
         "invalid value: integer `70000`, expected u16 at line 1 column 33"},
        {R"({"name":"a","inner":{"port":-1}})",
         "invalid value: integer `-1`, expected u16 at line 1 column 30"},
        {R"({"name":"a","inner":{"port":8910.0}})",
         "invalid type: floating point `8910.0`, expected u16 at line 1 column 34"},
        {R"({"name":"a","inner":{"port":1e3}})",
         "invalid type: floating point `1000.0`, expected u16 at line 1 column 31"},
        {R"({"name":"a","inner":{"port":"8910"}})",
         "invalid type: string \"8910\", expected u16 at line 1 column 34"},
        {R"({"name":"a","inner":5})",
         "invalid type: integer `5`, expected struct Inner at line 1 column 21"},
        {R"(true)", "invalid type: boolean `true`, expected struct Sample at line 1 column 4"},
        {R"([])", "invalid length 0, expected struct Sample with 3 elements at line 1 column 1"},
        {R"(["a","b",[1,2],4])", "trailing characters at line 1 column 16"},
        {R"({"name":"a"} x)", "trailing characters at line 1 column 14"},
        {R"({"name":"a"}{})", "trailing characters at line 1 column 13"},
        {"\xEF\xBB\xBF{\"name\":\"a\"}", "expected value at line 1 column 1"},
        {"", "EOF while parsing a value at line 1 column 0"},
        {R"({"name":"a")", "EOF while parsing a value at line 1 column 11"},
    };
    for (const Case& c : cases) {
        auto sample = from_text(c.text);
        ASSERT_FALSE(sample.ok()) << c.text;
        EXPECT_EQ(sample.error_text(), c.error) << c.text;
    }
}

TEST(RecordReader, SyntaxFaultsCarryAPosition) {
    for (const std::string text : {R"({"name" "a"})", R"({"name":"a",})", R"({"name":"a\q"})",
                                   "{\"name\":\"a\x01\"}", R"({"name":tru})", "{\n\"name\":\n}"}) {
        auto sample = from_text(text);
        ASSERT_FALSE(sample.ok()) << text;
        // Only the presence of a position is checked here, not the wording of each fault.
        EXPECT_NE(sample.error_text().find(" at line "), std::string::npos) << sample.error_text();
    }
    // A newline starts the column count again, so the brace alone on the third line is column 1.
    EXPECT_EQ(from_text("{\n\"name\":\n}").error_text(), "expected value at line 3 column 1");
}

TEST(RecordReader, NestingLimit) {
    // The object around the arrays makes 128 open levels, the deepest accepted; one more array is
    // refused. The arrays sit under an unknown key, so the limit also holds for values that are
    // skipped.
    const std::string deep_ok =
        R"({"name":"a","x":)" + std::string(127, '[') + std::string(127, ']') + "}";
    EXPECT_TRUE(from_text(deep_ok).ok());
    const std::string too_deep =
        R"({"name":"a","x":)" + std::string(128, '[') + std::string(128, ']') + "}";
    auto sample = from_text(too_deep);
    ASSERT_FALSE(sample.ok());
    // rfind with position 0 tests for a prefix, leaving the position at the end free.
    EXPECT_EQ(sample.error_text().rfind("recursion limit exceeded", 0), 0u) << sample.error_text();
}

TEST(RecordReader, FromValueHasNoPositionAndSortedMembers) {
    // The same read_sample serves a parsed value, so the field rules match those for text, but
    // errors end without a line and column.
    auto read = [](const Json& value) { return wf::json::read_value<Sample>(value, &read_sample); };
    EXPECT_EQ(read(Json::parse(R"({"name":"a","inner":{"port":70000}})")).error_text(),
              "invalid value: integer `70000`, expected u16");
    // A surplus element gets its own message here, whereas in text the fourth element is reported
    // as trailing characters.
    EXPECT_EQ(read(Json::array({"a", "b", Json::array(), 4})).error_text(),
              "invalid length 4, expected fewer elements in array");
    EXPECT_EQ(read(Json("x")).error_text(), "invalid type: string \"x\", expected struct Sample");
    EXPECT_EQ(read(Json::object()).error_text(), "missing field `name`");
    // Both keys of one field in a value: the members come in key order, so the second fails.
    EXPECT_EQ(read(Json{{"name", "a"}, {"Name_alias", "b"}}).error_text(),
              "duplicate field `name`");
}

TEST(CompactText, EscapesOnlyWhatJsonRequires) {
    // The keys are given as b, a and come out as a, b. The slash and the two UTF-8 bytes pass
    // through unchanged, while the quote, backslash, newline and control byte 1 are escaped.
    const Json value = {{"b", "C:\\a \"q\" /\x01\n\xC3\xA9"}, {"a", 1}};
    EXPECT_EQ(wf::to_compact_text(value), R"({"a":1,"b":"C:\\a \"q\" /\u0001\n)"
                                          "\xC3\xA9"
                                          R"("})");
}

}  // namespace
