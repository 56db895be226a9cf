// The two commands end to end, through wrenfold-host on the XDG folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "json/json.h"
#include "support/host_process.h"
#include "support/temp_folder.h"

namespace wf {
namespace {

namespace fs = std::filesystem;

// Each call runs the host anew with the three XDG folders under the same root_, so what one call
// saves reaches the next through the stored file.
class PreferencesHostTest : public ::testing::Test {
protected:
    // Runs one call and gives its answer line.
    Json call(const std::string& line) {
        test::HostRun run = test::run_host(WF_HOST_PATH, {},
                                           {"XDG_CONFIG_HOME=" + (root_ / "config").string(),
                                            "XDG_DATA_HOME=" + (root_ / "data").string(),
                                            "XDG_CACHE_HOME=" + (root_ / "cache").string()},
                                           {line});
        // EXPECT is used because ASSERT cannot return from a function with a result; the lines
        // below therefore still have to cope with missing output.
        EXPECT_EQ(run.exit_code, 0) << run.error_output;
        last_errors_ = run.error_output;
        EXPECT_EQ(run.output_lines.size(), 1u) << run.error_output;
        last_line_ = run.output_lines.empty() ? "" : run.output_lines.back();
        // Without output the answer is a null Json, so the caller's comparisons fail instead of
        // back() being called on an empty vector.
        return run.output_lines.empty() ? Json() : Json::parse(run.output_lines.back());
    }
    // Gives an empty string when the file cannot be opened.
    std::string stored() const {
        std::ifstream in(file(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path file() const {
        return root_ / "config" / "com.quorvane.wrenfold" / "preferences.json";
    }

    test::TempFolder temp_;
    const fs::path root_ = temp_.path();
    // Both fields are overwritten by every call, so check them before making the next one.
    std::string last_errors_;
    std::string last_line_;
};

TEST_F(PreferencesHostTest, LoadAndSaveThroughTheBridge) {
    const Json first = call(R"({"id":1,"cmd":"load_user_preferences"})");
    EXPECT_EQ(first["ok"], true);
    EXPECT_EQ(first["value"], Json::parse(R"({"user_assets_path":"","dcc":"","renderer":"",
        "image_type":"","ports":{"blender":8910,"houdini":8912,"unreal_engine":8911,
        "cinema4d":8913,"substance_painter":8914}})"));
    // The path line has to be in the error output, because call expects the answer to be the only
    // output line.
    EXPECT_NE(last_errors_.find("Resolved preferences path: " + file().string() + "\n"),
              std::string::npos);
    EXPECT_EQ(stored().size(), 164u);
    // The answer is the record in its written form: fields in declaration order.
    EXPECT_EQ(last_line_, R"({"id":1,"ok":true,"value":)" + stored() + "}");

    // The argument lists ports first, adds an unknown field and leaves several out. The stored
    // record is back in declaration order, without the unknown field and with defaults filled in.
    const Json saved =
        call(R"({"id":2,"cmd":"save_user_preferences","args":{"prefs":{"ports":{"cinema4d":1},)"
             R"("extra":1,"user_assets_path":"D:\\Assets\\Wrenfold","dcc":"cinema4d"}}})");
    EXPECT_EQ(saved, Json::parse(R"({"id":2,"ok":true,"value":null})"));
    const std::string record =
        R"({"user_assets_path":"D:\\Assets\\Wrenfold","dcc":"cinema4d","renderer":"",)"
        R"("image_type":"","ports":{"blender":8910,"houdini":8912,"unreal_engine":8911,)"
        R"("cinema4d":1,"substance_painter":8914}})";
    EXPECT_EQ(stored(), record);

    // 65536 is one above the u16 maximum. The argument is refused before anything is written, so
    // the file still holds the previous record.
    const Json refused = call(
        R"({"id":3,"cmd":"save_user_preferences","args":{"prefs":{"ports":{"blender":65536}}}})");
    EXPECT_EQ(refused["error"],
              "invalid args `prefs` for command `save_user_preferences`: invalid value: integer "
              "`65536`, expected u16");
    EXPECT_EQ(stored(), record);

    const Json loaded = call(R"({"id":4,"cmd":"load_user_preferences","args":{}})");
    EXPECT_EQ(loaded["value"], Json::parse(record));

    // A folder in place of the file makes both commands meet the same system error; each puts its
    // own prefix before it.
    fs::remove(file());
    fs::create_directory(file());
    EXPECT_EQ(call(R"({"id":5,"cmd":"load_user_preferences"})")["error"],
              "Failed to load user preferences: Is a directory (os error 21)");
    EXPECT_EQ(call(R"({"id":6,"cmd":"save_user_preferences","args":{"prefs":{}}})")["error"],
              "Failed to save user preferences: Is a directory (os error 21)");
}

}  // namespace
}  // namespace wf
