/*
 * Runs the reading and writing of the preferences record against a real folder on disk: first
 * start, content that does not parse, system errors, full replacement, symbolic links and
 * overlapping threads. Each test works under its own temporary root, wraps a folder below it in a
 * FixedPaths, calls read_preferences_file or write_preferences_file with that, and then inspects
 * the bytes and folder entries left behind. The config folder does not exist until a test or a
 * tested call creates it. Standard output is captured around the loads, because a load prints the
 * path it resolved.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "prefs/preferences_file.h"
#include "support/temp_folder.h"

namespace wf {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Only the config folder can be answered. The other lookups return an error, so preferences code
// that began to depend on one of them would get a failure here and not a real user folder.
class FixedPaths final : public AppPaths {
public:
    // Passing nullopt makes app_config_dir fail, which is how a test gets an unresolvable folder.
    explicit FixedPaths(std::optional<fs::path> config) : config_(std::move(config)) {}
    Result<fs::path> app_config_dir() const override {
        if (!config_) return make_error("unknown path");
        return *config_;
    }
    Result<fs::path> app_data_dir() const override { return make_error("unused"); }
    Result<fs::path> app_cache_dir() const override { return make_error("unused"); }
    Result<fs::path> resource_dir() const override { return make_error("unused"); }
    Result<fs::path> document_dir() const override { return make_error("unused"); }

private:
    std::optional<fs::path> config_;
};

// Binary mode keeps every byte as stored, so comparisons are exact. A path that cannot be opened
// gives an empty string, not an error.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts direct entries only, without descending. A missing folder throws.
long entries_in(const fs::path& folder) {
    return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
}

// Replaces earlier content. The temporary stream closes at the end of the statement, so the text
// can be read back on the next line. The parent folder must exist, since a failed open goes
// unreported.
void write_file(const fs::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

class PreferencesFileTest : public ::testing::Test {
protected:
    fs::path config_dir() const { return root_ / "config" / "com.quorvane.wrenfold"; }
    fs::path file() const { return config_dir() / "preferences.json"; }

    test::TempFolder temp_;
    // Must stay declared after temp_: members are initialised in declaration order and this one
    // reads temp_.
    const fs::path root_ = temp_.path();
};

// Comes from the serializer itself; the literal text is pinned in preferences_reader_test.cpp.
const std::string kDefaultRecord = serialize_preferences(Preferences{});

TEST_F(PreferencesFileTest, FirstStartCreatesTheFolderAndTheDefaultFile) {
    // Neither the config folder nor its parent exists yet, so the load has to create both levels.
    FixedPaths paths(config_dir());
    ::testing::internal::CaptureStdout();
    Result<Preferences> loaded = read_preferences_file(paths);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded.ok()) << loaded.error_text();
    EXPECT_EQ(*loaded, Preferences{});
    EXPECT_EQ(read_file(file()), kDefaultRecord);
    // Compares the whole captured text, so a second printed line would fail as well.
    EXPECT_EQ(printed, "Resolved preferences path: " + file().string() + "\n");
}

TEST_F(PreferencesFileTest, AnUnparsableFileGivesTheDefaultsAndIsLeftAlone) {
    FixedPaths paths(config_dir());
    fs::create_directories(config_dir());
    // The first entry parses and yields the defaults because all its fields are missing; the
    // others break a rule of the reader, such as 70000 exceeding the u16 maximum of 65535. The
    // empty file matters too: if it were treated as a missing one, the default record would be
    // written over it.
    const std::string contents[] = {
        "{}",
        R"({"dcc":"a","dcc":"b"})",
        R"({"ports":{"blender":70000}})",
        R"({"ports":{"blender":"8910"}})",
        R"({"dcc":null})",
        R"({"dcc":"a"} trailing)",
        R"({"dcc":"a","ports":{"hou)",
        "\xEF\xBB\xBF{\"dcc\":\"a\"}",
        "",
        "not json",
    };
    for (const std::string& content : contents) {
        write_file(file(), content);
        ::testing::internal::CaptureStdout();
        Result<Preferences> loaded = read_preferences_file(paths);
        ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(loaded.ok()) << content << ": " << loaded.error_text();
        EXPECT_EQ(*loaded, Preferences{}) << content;
        // Catches a load that would "repair" the file by storing the defaults.
        EXPECT_EQ(read_file(file()), content);
    }
}

TEST_F(PreferencesFileTest, FailuresCarryTheirTextsAndTouchNothing) {
    fs::create_directories(config_dir());
    FixedPaths paths(config_dir());
    ::testing::internal::CaptureStdout();

    // The byte 0xFF cannot occur in UTF-8. Unlike the unparsable texts above, this is reported as
    // an error and not turned into defaults.
    write_file(file(), "{\"dcc\":\"\xFF\"}");
    Result<Preferences> not_utf8 = read_preferences_file(paths);
    ASSERT_FALSE(not_utf8.ok());
    EXPECT_EQ(not_utf8.error_text(), "stream did not contain valid UTF-8");
    EXPECT_EQ(read_file(file()), "{\"dcc\":\"\xFF\"}");

    // The file has to go first, because create_directory does not replace a regular file.
    fs::remove(file());
    fs::create_directory(file());
    Result<Preferences> folder_load = read_preferences_file(paths);
    ASSERT_FALSE(folder_load.ok());
    EXPECT_EQ(folder_load.error_text(), "Is a directory (os error 21)");
    Status folder_save = write_preferences_file(paths, Preferences{});
    ASSERT_FALSE(folder_save.ok());
    EXPECT_THAT(folder_save.error_text(), HasSubstr("(os error "));
    EXPECT_TRUE(fs::is_directory(file()));
    // The one entry is the folder standing at preferences.json; a second would be left over from
    // the failed save.
    EXPECT_EQ(entries_in(config_dir()), 1) << "temp file left";

    // The expected text is not the "unknown path" that FixedPaths returns: both calls put their
    // own message in its place.
    FixedPaths unresolvable(std::nullopt);
    EXPECT_EQ(read_preferences_file(unresolvable).error_text(),
              "Could not resolve app config directory");
    EXPECT_EQ(write_preferences_file(unresolvable, Preferences{}).error_text(),
              "Could not resolve app config directory");

    // With a regular file as the parent, nothing can be created or opened below it, so both
    // directions report the same system error.
    write_file(root_ / "plain-file", "x");
    FixedPaths under_a_file(root_ / "plain-file" / "com.quorvane.wrenfold");
    EXPECT_EQ(write_preferences_file(under_a_file, Preferences{}).error_text(),
              "Not a directory (os error 20)");
    EXPECT_EQ(read_preferences_file(under_a_file).error_text(), "Not a directory (os error 20)");
    ::testing::internal::GetCapturedStdout();
}

TEST_F(PreferencesFileTest, SavesReplaceTheWholeRecord) {
    FixedPaths paths(config_dir());
    fs::create_directories(config_dir());
    // Holds one known and one unknown field. Neither may survive the save: renderer ends up empty
    // because the saved record leaves it at its default.
    write_file(file(), R"({"renderer":"octane","unknown":{"kept":false}})");

    Preferences saved;
    saved.user_assets_path = "C:\\Users\\artist\\Wrenfold";
    saved.dcc = "blender";
    saved.ports.houdini = 1;
    ASSERT_TRUE(write_preferences_file(paths, saved).ok());
    EXPECT_EQ(read_file(file()),
              R"({"user_assets_path":"C:\\Users\\artist\\Wrenfold","dcc":"blender","renderer":"",)"
              R"("image_type":"","ports":{"blender":8910,"houdini":1,"unreal_engine":8911,)"
              R"("cinema4d":8913,"substance_painter":8914}})");
    ::testing::internal::CaptureStdout();
    Result<Preferences> loaded = read_preferences_file(paths);
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded.ok()) << loaded.error_text();
    EXPECT_EQ(*loaded, saved);
}

// A save that renamed a new file over the link would turn the link into a regular file and leave
// the target at "{}"; the two checks at the end catch both.
TEST_F(PreferencesFileTest, ASymbolicLinkIsKeptAndItsTargetReplaced) {
    FixedPaths paths(config_dir());
    fs::create_directories(config_dir());
    write_file(root_ / "dotfiles.json", "{}");
    fs::create_symlink(root_ / "dotfiles.json", file());
    Preferences saved;
    saved.dcc = "houdini";
    ASSERT_TRUE(write_preferences_file(paths, saved).ok());
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(read_file(root_ / "dotfiles.json"), serialize_preferences(saved));
}

// Overlapping saves and loads: every load sees a whole record (never a cut or empty file, which
// would read as the defaults), and the file ends holding one of the saved records.
TEST_F(PreferencesFileTest, ConcurrentSavesLeaveOneWholeRecord) {
    FixedPaths paths(config_dir());
    Preferences first;
    first.dcc = "first";
    // Saving once before any thread starts means no load can meet a missing file and answer with
    // the defaults, which the loops below count as a failure.
    ASSERT_TRUE(write_preferences_file(paths, first).ok());

    std::vector<Preferences> records;
    for (int i = 0; i < 8; ++i) {
        Preferences record;
        record.dcc = "saver-" + std::to_string(i);
        // Lengths run from 2000 to 5500 characters, each with its own letter, so a short record
        // written over a longer one, or a mix of two, would not match a saved record.
        record.user_assets_path = std::string(2000 + i * 500, static_cast<char>('a' + i));
        record.ports.blender = static_cast<uint16_t>(i);
        records.push_back(record);
    }
    std::atomic<bool> failed{false};
    std::vector<std::thread> threads;
    // Each thread owns a copy of its record but shares paths and failed by reference, so the
    // threads must be joined before those go out of scope.
    for (const Preferences& record : records)
        threads.emplace_back([&, record] {
            for (int round = 0; round < 20; ++round)
                if (!write_preferences_file(paths, record).ok()) failed = true;
        });
    ::testing::internal::CaptureStdout();
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            for (int round = 0; round < 40; ++round) {
                Result<Preferences> loaded = read_preferences_file(paths);
                // Every saved record has a non-empty dcc. An empty one means the load fell back to
                // the defaults after seeing a cut or empty file.
                if (!loaded.ok() || loaded->dcc.empty()) failed = true;
            }
        });
    for (std::thread& thread : threads) thread.join();
    ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(failed);

    // Parses the bytes directly, since read_preferences_file would hide a damaged file behind the
    // defaults.
    Result<Preferences> final_record = parse_preferences(read_file(file()));
    ASSERT_TRUE(final_record.ok()) << final_record.error_text();
    EXPECT_THAT(records, ::testing::Contains(*final_record));
    // After 161 saves (1 + 8 × 20) only preferences.json itself may remain.
    EXPECT_EQ(entries_in(config_dir()), 1) << "temp file left";
}

}  // namespace
}  // namespace wf
