/*
 * Checks how asset records are read from JSON and written back, down to the exact error texts. The
 * same record can come from a parsed value or directly from text; both readers must accept the
 * same fields and name the same faults, and the text reader adds a line and column. Every result
 * is flattened by `describe` into one string, so that successes and errors fit into the same
 * tables. The last test goes the other way, through the writers, and feeds their output back to
 * the text reader.
 */
#include "library/records/asset_records.h"

#include <gtest/gtest.h>

namespace wf {
namespace {

// One input with its expected result. Whether success or failure is expected follows from
// `expected` itself, since only records contain a bar.
struct Case {
    std::string input;     // JSON text
    std::string expected;  // "a|b|c" for the record's fields, or the error text
};

// Turns a result into the form used in the tables: the fields in the order code, type, product
// joined by bars, or the error text alone. Three empty fields give "||", which still differs from
// any error text listed here.
std::string describe(const Result<AssetMetadata>& read) {
    if (!read) return read.error_text();
    return read->asset_code + "|" + read->type + "|" + read->product_code;
}

std::string describe(const Result<AssetContent>& read) {
    if (!read) return read.error_text();
    return read->file_path + "|" + read->file_extension;
}

// Cases that read the same from a JSON value and from text (text errors add a position).
TEST(AssetRecords, MetadataReadsAlikeFromValueAndText) {
    // The second member of each pair is the position that only the text reader appends. The column
    // is that of the last character read: in the first duplicate case the second key ends at
    // column 28, and a missing field is noticed at the closing brace, as in `{}` at column 2. For
    // `[{}]` it is 1, the bracket before the refused map. "assetcode" counts as another spelling
    // of "assetCode", so having both is a duplicate, whereas "productcode" is just an unknown
    // member.
    const std::vector<std::pair<Case, std::string>> cases{
        {{R"({"assetCode":"a","type":"b","productCode":"c"})", "a|b|c"}, ""},
        {{R"({"assetcode":"a","type":"b","productCode":"c","name":"Oak","tags":[1,{"x":null}]})",
          "a|b|c"},
         ""},
        {{R"({"assetCode":"","type":"","productCode":""})", "||"}, ""},
        {{R"(["a","b","c"])", "a|b|c"}, ""},
        {{R"({"assetCode":"a","assetcode":"a","type":"b","productCode":"c"})",
          "duplicate field `assetCode`"},
         " at line 1 column 28"},
        {{R"({"assetcode":"a","type":"b","assetCode":"z","productCode":"c"})",
          "duplicate field `assetCode`"},
         " at line 1 column 39"},
        {{R"({"assetCode":"a","type":null,"productCode":"c"})",
          "invalid type: null, expected a string"},
         " at line 1 column 28"},
        {{R"({"assetCode":"a","productcode":"c","type":"b"})", "missing field `productCode`"},
         " at line 1 column 46"},
        {{R"({"assetCode":"a"})", "missing field `type`"}, " at line 1 column 17"},
        {{R"({})", "missing field `assetCode`"}, " at line 1 column 2"},
        {{R"(["a","b"])", "invalid length 2, expected struct AssetMetadata with 3 elements"},
         " at line 1 column 8"},
        {{R"(["a",1])", "invalid type: integer `1`, expected a string"}, " at line 1 column 6"},
        {{R"("a")", "invalid type: string \"a\", expected struct AssetMetadata"},
         " at line 1 column 3"},
        {{R"(null)", "invalid type: null, expected struct AssetMetadata"}, " at line 1 column 4"},
        {{R"(7)", "invalid type: integer `7`, expected struct AssetMetadata"},
         " at line 1 column 1"},
        {{R"([{}])", "invalid type: map, expected a string"}, " at line 1 column 1"},
    };
    for (const auto& [c, position] : cases) {
        SCOPED_TRACE(c.input);
        // A bar in the expected text marks a record, and a record has no position to add. An error
        // text with a bar in it would be misjudged here, so none may enter the table.
        const bool failing = c.expected.find('|') == std::string::npos;
        // `Json::parse` has to succeed before the value reader gets its turn, so this table can
        // hold only well-formed JSON. Broken text belongs in the next test.
        EXPECT_EQ(describe(asset_metadata_from_value(Json::parse(c.input))), c.expected);
        EXPECT_EQ(describe(asset_metadata_from_json_text(c.input)),
                  failing ? c.expected + position : c.expected);
    }
}

TEST(AssetRecords, MetadataTextRules) {
    // Rules that only matter while reading text. White space may follow the record but nothing
    // else may, and a byte order mark in front is refused. Unknown members are skipped and may
    // repeat, as "x" does, yet their content must still be valid JSON. A fourth array element is
    // reported where it starts, at column 14. At the end of the input the column counts the
    // characters of the last line: 0 for empty text, 10 after `"type":"b"`.
    const std::vector<Case> cases{
        {"{\"assetCode\":\"a\",\"type\":\"b\",\"productCode\":\"c\"}\n \r\n\t", "a|b|c"},
        {R"({"assetCode":"a","type":"b","productCode":"c"} x)",
         "trailing characters at line 1 column 48"},
        {R"({"assetCode":"a","type":"b","productCode":"c"}{})",
         "trailing characters at line 1 column 47"},
        {"\xEF\xBB\xBF{\"assetCode\":\"a\",\"type\":\"b\",\"productCode\":\"c\"}",
         "expected value at line 1 column 1"},
        {R"(["a","b","c","d"])", "trailing characters at line 1 column 14"},
        {R"(["a","b","c",])", "trailing comma at line 1 column 14"},
        {"{\"assetCode\":\"a\",\"type\":\"b\",\"productCode\":\"c\",\"x\":{\"y\":1 ,\n }}",
         "trailing comma at line 2 column 2"},
        {R"({"x":[1,2,{"y":{"z":[[[]]]}}],"x":0,"assetCode":"a","type":"b","productCode":"c"})",
         "a|b|c"},
        {R"({"x":[1,2,}],"assetCode":"a","type":"b","productCode":"c"})",
         "expected value at line 1 column 11"},
        {R"({"x":{"y":1,},"assetCode":"a","type":"b","productCode":"c"})",
         "trailing comma at line 1 column 13"},
        {"", "EOF while parsing a value at line 1 column 0"},
        {"  \n ", "EOF while parsing a value at line 2 column 1"},
        {"{\"assetCode\":\"a\",\n\"type\":\"b\"", "EOF while parsing a value at line 2 column 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(describe(asset_metadata_from_json_text(c.input)), c.expected);
    }
}

TEST(AssetRecords, MetadataArrayLongerThanThreeFromAValue) {
    // A value knows its full length, so the error names 4. The text reader meets the same input
    // one element at a time and calls the fourth one trailing characters.
    EXPECT_EQ(describe(asset_metadata_from_value(Json::parse(R"(["a","b","c","d"])"))),
              "invalid length 4, expected fewer elements in array");
}

TEST(AssetRecords, ContentReadsItsTwoFields) {
    // There is no second spelling here: "filepath" is an unknown member, so `filePath` is missing.
    // An empty extension is a valid value. Too few and too many array elements give differently
    // worded errors.
    const std::vector<Case> cases{
        {R"({"filePath":"C:\\Lib\\a.png","fileExtension":"png","size":3})", "C:\\Lib\\a.png|png"},
        {R"(["/lib/a","a"])", "/lib/a|a"},
        {R"({"filePath":"/lib/a"})", "missing field `fileExtension`"},
        {R"({"filepath":"/lib/a","fileExtension":""})", "missing field `filePath`"},
        {R"(["/lib/a"])", "invalid length 1, expected struct AssetContent with 2 elements"},
        {R"(["/lib/a","a","b"])", "invalid length 3, expected fewer elements in array"},
        {R"(true)", "invalid type: boolean `true`, expected struct AssetContent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(describe(asset_content_from_value(Json::parse(c.input))), c.expected);
    }
}

TEST(AssetRecords, WritersSortMembersAndRoundTrip) {
    const AssetMetadata asset{"a\"q\\", "b/c", "\xC3\xA9\x01"};
    const std::string text = to_compact_text(serialize_asset_metadata(asset));
    // Members come out in alphabetical order, so `productCode` stands before `type` although the
    // struct has them the other way round.
    EXPECT_EQ(
        text,
        "{\"assetCode\":\"a\\\"q\\\\\",\"productCode\":\"\xC3\xA9\\u0001\",\"type\":\"b/c\"}");
    EXPECT_EQ(describe(asset_metadata_from_json_text(text)),
              describe(Result<AssetMetadata>(asset)));

    // An empty list is written as `[]` and not left out, so a reader can rely on the member being
    // there.
    const Manifest manifest{{"a", "b", "c"}, {}, "C:\\Lib\\Oak"};
    EXPECT_EQ(
        to_compact_text(serialize_manifest(manifest)),
        R"({"asset":{"assetCode":"a","productCode":"c","type":"b"},"contents":[],"rootPath":"C:\\Lib\\Oak"})");
    const Manifest listed{{"a", "b", "c"}, {{"C:\\x.png", "png"}}, "r"};
    EXPECT_EQ(
        to_compact_text(serialize_manifest(listed)),
        R"({"asset":{"assetCode":"a","productCode":"c","type":"b"},"contents":[{"fileExtension":"png","filePath":"C:\\x.png"}],"rootPath":"r"})");
}

}  // namespace
}  // namespace wf
