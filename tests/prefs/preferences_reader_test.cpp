/*
 * Checks the JSON form of the preferences in both directions, without touching the disk. Tables of
 * texts go through parse_preferences, already parsed values go through json::read_value with
 * read_preferences, and serialize_preferences is compared with exact text before a final round
 * trip. Each table row pairs an input with the record or the error message it must give, and the
 * input is printed when a row fails.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "prefs/preferences.h"

namespace wf {
namespace {

// Written out by hand, so a changed field name, order or default port shows up as a difference.
constexpr std::string_view kDefaultRecord =
    R"({"user_assets_path":"","dcc":"","renderer":"","image_type":"","ports":{"blender":8910,"houdini":8912,"unreal_engine":8911,"cinema4d":8913,"substance_painter":8914}})";

// Starts from the defaults, so a row names only the fields that differ, and every other field is
// checked to have kept its default.
Preferences with(std::function<void(Preferences&)> change) {
    Preferences preferences;
    change(preferences);
    return preferences;
}

// The arrays sit inside an object, so the total nesting is depth + 1: a depth of 2 gives
// {"x":[[]]}, three levels. The tables below accept 127 and refuse 128.
std::string nested_arrays(int depth) {
    return "{\"x\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

// Unknown keys are skipped whatever they contain, key names are case-sensitive, and missing fields
// keep their defaults.
TEST(PreferencesReader, AcceptsWhatTheRulesAllow) {
    struct Case {
        std::string text;
        Preferences expected;
    };
    const Case cases[] = {
        {"{}", Preferences{}},
        {" \t\r\n{}\n ", Preferences{}},
        {R"({"dcc":"houdini","ports":{"houdini":9000}})", with([](Preferences& p) {
             p.dcc = "houdini";
             p.ports.houdini = 9000;
         })},
        {R"({"extra":{"deep":[1,{"a":null}]},"renderer":"redshift","DCC":"ignored"})",
         with([](Preferences& p) { p.renderer = "redshift"; })},
        {R"({"ports":{"blender":0,"cinema4d":65535}})", with([](Preferences& p) {
             // 0 and 65535 are the two ends of the u16 range.
             p.ports.blender = 0;
             p.ports.cinema4d = 65535;
         })},
        {R"({"user_assets_path":"C:\\Users\\a\\Assets","image_type":"EXR \u00e9\ud83d\ude00"})",
         with([](Preferences& p) {
             p.user_assets_path = "C:\\Users\\a\\Assets";
             p.image_type = "EXR \xC3\xA9\xF0\x9F\x98\x80";
         })},
        {R"(["p","d","r","i",[1,2,3,4,5]])", with([](Preferences& p) {
             // An array fills the fields by position in declaration order, and ports inside it
             // works the same way.
             p = {"p", "d", "r", "i", {1, 2, 3, 4, 5}};
         })},
        {R"(["p",)"
         "\"d\"]",
         with([](Preferences& p) {
             // A shorter array fills the leading fields and leaves the rest at their defaults.
             p.user_assets_path = "p";
             p.dcc = "d";
         })},
        {R"({"ports":[1,2]})", with([](Preferences& p) {
             p.ports.blender = 1;
             p.ports.houdini = 2;
         })},
        {"[]", Preferences{}},
        {nested_arrays(127), Preferences{}},
    };
    for (const Case& c : cases) {
        Result<Preferences> read = parse_preferences(c.text);
        ASSERT_TRUE(read.ok()) << c.text << ": " << read.error_text();
        EXPECT_EQ(*read, c.expected) << c.text;
    }
}

TEST(PreferencesReader, RefusesWhatTheRulesRefuse) {
    struct Case {
        std::string text;
        std::string error;
    };
    // An explicit null is not the same as a missing field, and 8910.0 is refused although it is a
    // whole number. Numbers are reported as parsed, not as written: 1e3 appears as 1000.0.
    // Elements beyond the last field of an array count as trailing characters.
    const Case cases[] = {
        {R"({"dcc":"a","dcc":"b"})", "duplicate field `dcc`"},
        {R"({"ports":{"houdini":1,"houdini":2}})", "duplicate field `houdini`"},
        {R"({"ports":{"blender":70000}})", "invalid value: integer `70000`, expected u16"},
        {R"({"ports":{"blender":-1}})", "invalid value: integer `-1`, expected u16"},
        {R"({"ports":{"blender":8910.0}})", "invalid type: floating point `8910.0`, expected u16"},
        {R"({"ports":{"blender":1e3}})", "invalid type: floating point `1000.0`, expected u16"},
        {R"({"ports":{"blender":"8910"}})", "invalid type: string \"8910\", expected u16"},
        {R"({"dcc":null})", "invalid type: null, expected a string"},
        {R"({"dcc":5})", "invalid type: integer `5`, expected a string"},
        {R"({"ports":5})", "invalid type: integer `5`, expected struct Ports"},
        {"5", "invalid type: integer `5`, expected struct Preferences"},
        {"{} x", "trailing characters"},
        {"\xEF\xBB\xBF{}", "expected value"},
        {R"({"dcc":"a","ports":{"blender":89)", "EOF while parsing"},
        {"", "EOF while parsing a value"},
        {nested_arrays(128), "recursion limit exceeded"},
        {R"(["a","b","c","d",[],"e"])", "trailing characters"},
        {R"({"ports":[1,2,3,4,5,6]})", "trailing characters"},
    };
    for (const Case& c : cases) {
        Result<Preferences> read = parse_preferences(c.text);
        ASSERT_FALSE(read.ok()) << c.text;
        // The reader's message, then where in the text it stopped.
        EXPECT_THAT(read.error_text(), ::testing::StartsWith(c.error)) << c.text;
        // Every input is a single line, so the line is 1; the column is left open.
        EXPECT_THAT(read.error_text(), ::testing::HasSubstr(" at line 1 column ")) << c.text;
    }
}

// The command argument arrives as a parsed JSON value: the same rules, no positions.
TEST(PreferencesReader, ReadsTheCommandArgumentByTheSameRules) {
    // Takes a parsed value, so no text position exists for the messages.
    const auto read = [](const Json& value) {
        return json::read_value<Preferences>(value, read_preferences);
    };
    Result<Preferences> partial = read(Json::parse(R"({"ports":{"unreal_engine":1},"x":[]})"));
    ASSERT_TRUE(partial.ok()) << partial.error_text();
    EXPECT_EQ(*partial, with([](Preferences& p) { p.ports.unreal_engine = 1; }));

    // The array with one element too many is reported by its length here, where the text reader
    // above says "trailing characters".
    const std::pair<Json, std::string> refused[] = {
        {Json::parse(R"({"ports":{"cinema4d":65536}})"),
         "invalid value: integer `65536`, expected u16"},
        {Json::parse(R"({"renderer":true})"), "invalid type: boolean `true`, expected a string"},
        {Json("text"), "invalid type: string \"text\", expected struct Preferences"},
        {Json::parse(R"(["a","b","c","d",[],"e"])"),
         "invalid length 6, expected fewer elements in array"},
    };
    for (const auto& [value, error] : refused) {
        Result<Preferences> result = read(value);
        ASSERT_FALSE(result.ok()) << value.dump();
        // Full equality, unlike the prefix check for texts, because no position follows the
        // message.
        EXPECT_EQ(result.error_text(), error) << value.dump();
    }
}

TEST(PreferencesWriter, WritesTheCompactDeclarationOrderForm) {
    EXPECT_EQ(serialize_preferences(Preferences{}), kDefaultRecord);
    EXPECT_EQ(kDefaultRecord.size(), 164u);

    const Preferences odd = with([](Preferences& p) {
        p.user_assets_path = "C:\\Users\\a \"b\"";
        p.dcc = "line\nbreak\ttab\x01";
        p.renderer = "caf\xC3\xA9 \xE2\x82\xAC";
        p.ports = {0, 1, 2, 3, 65535};
    });
    EXPECT_EQ(
        serialize_preferences(odd),
        R"({"user_assets_path":"C:\\Users\\a \"b\"","dcc":"line\nbreak\ttab\u0001",)"
        "\"renderer\":\"caf\xC3\xA9 \xE2\x82\xAC\",\"image_type\":\"\","
        R"("ports":{"blender":0,"houdini":1,"unreal_engine":2,"cinema4d":3,"substance_painter":65535}})");
    // What the writer escapes, the reader must restore exactly.
    Result<Preferences> back = parse_preferences(serialize_preferences(odd));
    ASSERT_TRUE(back.ok()) << back.error_text();
    EXPECT_EQ(*back, odd);
}

}  // namespace
}  // namespace wf
