/*
 * Builds asset folders on disk, scans them with `load_manifests` and checks the batches, the lines
 * on standard error and the final status. Two kinds of trouble are kept apart: a manifest that
 * cannot be read or parsed costs one printed line and the scan goes on, whereas a folder that
 * cannot be listed or a sink that fails ends the scan with an error. `Recorder` supplies the sink
 * in most tests and can also fail or change the disk between batches. The last test repeats the
 * scan one file at a time and requires the threaded one to give the same payloads and lines.
 */
#include "library/scan/manifest_scan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "library/scan/directory_walk.h"
#include "library/scan/manifest_read.h"
#include "support/temp_folder.h"

namespace wf {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::UnorderedElementsAre;

// Creates the parent folders as needed, so tests can name a deep path directly. An existing file
// is overwritten.
void write_file(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Includes a "name" member that the record does not have, so each scan also shows that unknown
// members are ignored.
std::string manifest_text(const std::string& code) {
    return R"({"assetCode":")" + code + R"(","type":"models","productCode":"P","name":"n"})";
}

// Every batch the scan sends, as the list of its manifests.
struct Recorder {
    std::vector<Json> batches;
    // Runs after a batch is recorded and before the sink returns, which lets a test change the
    // disk in the middle of a scan.
    std::function<void()> after_each;
    // A default status is ok, which leaves the sink working. Once an error is set, no batch is
    // recorded.
    Status fail_with;

    // The returned function holds a pointer to this recorder, so the recorder must stay alive and
    // in place until the scan is over.
    ManifestBatchSink sink() {
        return [this](const Json& payload) -> Status {
            if (!fail_with.ok()) return fail_with;
            // Keeps only the list. `at` throws if the payload has no "manifests" member, so a
            // renamed member cannot pass for an empty batch.
            batches.push_back(payload.at("manifests"));
            if (after_each) after_each();
            return {};
        };
    }
    std::vector<size_t> sizes() const {
        std::vector<size_t> result;
        for (const Json& batch : batches) result.push_back(batch.size());
        return result;
    }
    // The codes of all batches in one list, for tests in which the split into batches does not
    // matter.
    std::vector<std::string> codes() const {
        std::vector<std::string> result;
        for (const Json& batch : batches)
            for (const Json& manifest : batch) result.push_back(manifest["asset"]["assetCode"]);
        return result;
    }
};

class ManifestScanTest : public testing::Test {
protected:
    // Creates "models/A0/A0.zqva", "models/A1/A1.zqva" and so on below the root. A count of 0
    // creates nothing, not even the root.
    void add_assets(int count) {
        for (int i = 0; i < count; ++i) {
            const std::string code = "A" + std::to_string(i);
            write_file(root_ / "models" / code / (code + ".zqva"), manifest_text(code));
        }
    }
    Status scan(uint64_t batch_size, Recorder& recorder) {
        return load_manifests(root_.string(), batch_size, recorder.sink());
    }

    test::TempFolder temp_;
    // Built from `temp_`, so it has to stay declared after it. This is only a path; the folder
    // appears once a test writes into it.
    fs::path root_ = temp_.path() / "lib";
};

TEST_F(ManifestScanTest, BatchesCarryBatchSizeManifestsAndTheLastOneTheRest) {
    struct Case {
        int assets;
        uint64_t batch_size;
        std::vector<size_t> sizes;
    };
    // 250 manifests in batches of 100 give 100, 100 and 50. Exactly 100 give one batch with no
    // empty one after it, and no manifests give no batch at all. A batch size of 0 acts like 1.
    const Case cases[] = {
        {250, 100, {100, 100, 50}}, {100, 100, {100}}, {3, 0, {1, 1, 1}},
        {3, 1, {1, 1, 1}},          {3, 100, {3}},     {0, 100, {}},
    };
    for (const Case& test_case : cases) {
        // The cases share one fixture, so the assets of the case before have to go first. The root
        // is then created by hand because the case with 0 assets would leave it missing.
        fs::remove_all(root_);
        fs::create_directories(root_);
        add_assets(test_case.assets);
        Recorder recorder;
        ASSERT_TRUE(scan(test_case.batch_size, recorder).ok());
        EXPECT_EQ(recorder.sizes(), test_case.sizes)
            << test_case.assets << " assets, batch " << test_case.batch_size;
    }
}

TEST_F(ManifestScanTest, AManifestDescribesItsFolderOneLevelDeep) {
    const fs::path oak = root_ / "models" / "Oak";
    write_file(oak / "oak.zqva", manifest_text("OAK"));
    write_file(oak / "oak.png", "png");
    write_file(oak / "README", "r");
    // Present on disk but not in the expected contents: this entry is left out of the manifest's
    // list.
    write_file(oak / ".DS_Store", "");
    // Makes "maps" a folder. It is listed as an entry with an empty extension, and the file inside
    // it is not listed.
    write_file(oak / "maps" / "inner.png", "");
    Recorder recorder;
    ASSERT_TRUE(scan(100, recorder).ok());
    ASSERT_EQ(recorder.sizes(), std::vector<size_t>{1});

    const Json& manifest = recorder.batches[0][0];
    const std::string folder = oak.string();
    EXPECT_EQ(manifest["rootPath"], folder);
    EXPECT_EQ(manifest["asset"],
              (Json{{"assetCode", "OAK"}, {"type", "models"}, {"productCode", "P"}}));
    // The manifest file is part of its own contents. The order of the entries is that of the
    // folder listing, so it is not checked.
    EXPECT_THAT(
        manifest["contents"],
        UnorderedElementsAre(Json{{"filePath", folder + "/oak.zqva"}, {"fileExtension", "zqva"}},
                             Json{{"filePath", folder + "/oak.png"}, {"fileExtension", "png"}},
                             Json{{"filePath", folder + "/README"}, {"fileExtension", ""}},
                             Json{{"filePath", folder + "/maps"}, {"fileExtension", ""}}));
    // An empty batch still gives a payload with the list in it, although a scan does not send one.
    EXPECT_EQ(to_compact_text(manifests_loaded_payload({})), R"({"manifests":[]})");
}

TEST_F(ManifestScanTest, OnlyExactLowercaseExtensionsAreManifestsAndDotFoldersAreWalked) {
    write_file(root_ / "a" / "upper.ZQVA", manifest_text("UPPER"));
    write_file(root_ / "a" / "mixed.Zqvm", manifest_text("MIXED"));
    write_file(root_ / "a" / ".zqva", manifest_text("DOTONLY"));
    write_file(root_ / "b" / "ok.zqvm", manifest_text("ZQVM"));
    // Neither the hidden folder nor the additional dot in the name matters; the extension is what
    // follows the last dot.
    write_file(root_ / ".hidden" / "c" / "x.y.zqva", manifest_text("HIDDEN"));
    Recorder recorder;
    ASSERT_TRUE(scan(100, recorder).ok());
    EXPECT_THAT(recorder.codes(), UnorderedElementsAre("ZQVM", "HIDDEN"));

    // A name needs something in front of the dot: ".zqva" is a bare dot file without an extension,
    // while ".a.zqva" has ".a" in front and counts. Case matters, and only the last extension is
    // looked at.
    const std::pair<std::string_view, bool> names[] = {
        {"a.zqva", true}, {"a.zqvm", true},      {".zqva", false},  {"a.ZQVA", false},
        {"zqva", false},  {"a.zqva.bak", false}, {".a.zqva", true}, {"a.", false}};
    for (const auto& [name, is_manifest] : names)
        EXPECT_EQ(is_manifest_name(name), is_manifest) << name;
}

TEST_F(ManifestScanTest, UnreadableAndInvalidManifestsArePrintedAndPassedOver) {
    add_assets(2);
    write_file(root_ / "bad" / "bad.zqva", "{not json");
    write_file(root_ / "partial" / "partial.zqva", R"({"assetCode":"X","type":"t"})");
    write_file(root_ / "binary" / "binary.zqva", "\xff\xfe");
    // A folder with the name of a manifest is tried as one and fails with a printed line, but it
    // is still walked like any other folder, so the manifest inside it is found.
    fs::create_directories(root_ / "folder.zqva" / "inner");
    write_file(root_ / "folder.zqva" / "inner" / "in.zqva", manifest_text("INSIDE"));

    Recorder recorder;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(scan(2, recorder).ok());
    const std::string errors = testing::internal::GetCapturedStderr();
    // The batch counts only the manifests that were read.
    EXPECT_THAT(recorder.codes(), UnorderedElementsAre("A0", "A1", "INSIDE"));
    // Three manifests could be read, so a batch size of 2 gives 2 and 1. If the four failures took
    // up places, the batches would be smaller or more numerous.
    EXPECT_EQ(recorder.sizes(), (std::vector<size_t>{2, 1}));
    EXPECT_THAT(errors, HasSubstr("Failed to parse manifest JSON: "));
    EXPECT_THAT(errors,
                HasSubstr("Failed to parse manifest JSON: missing field `productCode` at line 1"));
    EXPECT_THAT(errors,
                HasSubstr("Failed to read manifest file: stream did not contain valid UTF-8"));
    EXPECT_THAT(errors, HasSubstr("Failed to read manifest file: Is a directory (os error 21)"));
}

TEST_F(ManifestScanTest, ManifestsThatAreNoRegularFilesArePassedOverWithoutWaiting) {
    add_assets(3);
    fs::create_directories(root_ / "pipe");
    // Opening a pipe for reading normally waits until someone opens it for writing, which nobody
    // does here. A scan that did so would hang and not fail.
    ASSERT_EQ(::mkfifo((root_ / "pipe" / "pipe.zqva").c_str(), 0600), 0);
    fs::create_directories(root_ / "zero");
    // A device that delivers bytes without end. The link has a manifest's name, so the scan has to
    // look at what it points to before reading.
    fs::create_symlink("/dev/zero", root_ / "zero" / "zero.zqva");
    // 1,048,577 bytes, one more than 1 MiB. This is a regular file and gets a different error from
    // the pipe and the device.
    write_file(root_ / "huge" / "huge.zqva", std::string((size_t{1} << 20) + 1, ' '));

    Recorder recorder;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(scan(100, recorder).ok());
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_THAT(recorder.codes(), UnorderedElementsAre("A0", "A1", "A2"));
    EXPECT_EQ(recorder.sizes(), (std::vector<size_t>{3}));
    // Counts occurrences, since a plain search would not show whether both odd files were
    // reported.
    const auto count = [&errors](std::string_view line) {
        size_t found = 0;
        for (size_t at = errors.find(line); at != std::string::npos; at = errors.find(line, at + 1))
            ++found;
        return found;
    };
    // One line for the pipe and one for the link to the device. The line for the large file is
    // counted separately below.
    EXPECT_EQ(count("Failed to read manifest file: not a regular file\n"), 2u) << errors;
    EXPECT_EQ(count("Failed to read manifest file: File too large (os error 27)\n"), 1u) << errors;
}

TEST_F(ManifestScanTest, LinkedFoldersBelowTheStartAreNotEnteredButALinkedStartIs) {
    const fs::path elsewhere = temp_.path() / "elsewhere";
    write_file(elsewhere / "Oak" / "oak.zqva", manifest_text("LINKED"));
    fs::create_directories(root_);
    fs::create_directory_symlink(elsewhere, root_ / "link");
    Recorder below;
    ASSERT_TRUE(scan(100, below).ok());
    EXPECT_TRUE(below.batches.empty());

    Recorder through_link;
    // Now the same link is the start itself, and the start is entered even when it is a link.
    ASSERT_TRUE(load_manifests((root_ / "link").string(), 100, through_link.sink()).ok());
    EXPECT_THAT(through_link.codes(), ElementsAre("LINKED"));
    // The root path goes through the link as it was given and does not name the folder behind it.
    EXPECT_EQ(through_link.batches[0][0]["rootPath"], (root_ / "link" / "Oak").string());
}

TEST_F(ManifestScanTest, AMissingStartSendsNothing) {
    Recorder recorder;
    EXPECT_TRUE(load_manifests((temp_.path() / "missing").string(), 100, recorder.sink()).ok());
    EXPECT_TRUE(recorder.batches.empty());
}

TEST_F(ManifestScanTest, AFolderRemovedMidScanIsPassedOverAndSentBatchesStand) {
    write_file(root_ / "one" / "a.zqva", manifest_text("A"));
    write_file(root_ / "one" / "b.zqva", manifest_text("B"));
    Recorder recorder;
    // Whichever manifest comes first, the folder is gone before the second is read.
    recorder.after_each = [&] { fs::remove_all(root_ / "one"); };
    testing::internal::CaptureStderr();
    // The batch size of 1 matters: the first manifest is sent, and the folder removed, before the
    // second is due. With a size of 2 the sink would run only after both had been read.
    ASSERT_TRUE(scan(1, recorder).ok());
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("Failed to read manifest file: No such file or directory (os error 2)"));
    EXPECT_EQ(recorder.sizes(), std::vector<size_t>{1});
}

TEST_F(ManifestScanTest, AManifestFolderThatCannotBeListedEndsTheScan) {
    // A start that is itself a manifest file named without a folder has no folder to list.
    write_file(temp_.path() / "solo.zqva", manifest_text("SOLO"));
    // The current folder belongs to the whole process. It is put back before the checks, so later
    // tests do not start in a temporary folder that has been removed.
    const fs::path previous = fs::current_path();
    fs::current_path(temp_.path());
    Recorder recorder;
    // The name has no folder part, so the folder to list is an empty path. Unlike a manifest that
    // cannot be read, this ends the scan, and nothing is sent.
    Status scanned = load_manifests("solo.zqva", 100, recorder.sink());
    fs::current_path(previous);
    EXPECT_EQ(scanned.error_text(),
              "Failed to read directory: No such file or directory (os error 2)");
    EXPECT_TRUE(recorder.batches.empty());
}

TEST_F(ManifestScanTest, EmitFailuresEndTheScanWithTheirTexts) {
    add_assets(3);
    Recorder full;
    full.fail_with = make_error("window closed");
    // Three manifests with a batch size of 2 fill a batch during the walk, and the failure is met
    // there.
    EXPECT_EQ(scan(2, full).error_text(), "Failed to emit batch loaded event: window closed");

    fs::remove_all(root_);
    add_assets(1);
    Recorder final_batch;
    final_batch.fail_with = make_error("window closed");
    // A single manifest never fills a batch of 2, so it is sent after the walk, where the error
    // has a text of its own.
    EXPECT_EQ(scan(2, final_batch).error_text(),
              "Failed to emit final batch loaded event: window closed");
}

// The scan made one file after another, as the reference for the threaded one: each batch's
// payload as text and the lines on standard error.
struct ScanRecord {
    std::vector<std::string> payloads;
    std::string errors;
};

// Uses the same walk, name check and manifest reader as the tests above, but on one thread and
// with batching of its own. Lines are collected in the record and not printed. Since the building
// blocks are shared, this shows that threading changes nothing, not that each manifest is read
// correctly.
ScanRecord scan_one_file_after_another(const std::string& root, uint64_t batch_size) {
    ScanRecord record;
    Json::array_t batch;
    const auto send = [&] {
        record.payloads.push_back(to_compact_text(manifests_loaded_payload(std::move(batch))));
        // The list was moved from and could be in any valid state; clearing it makes the next
        // batch start empty for certain.
        batch.clear();
    };
    EXPECT_TRUE(walk_directory_tree(root, [&](const std::string& path, std::string_view name) {
                    if (!is_manifest_name(name)) return Status{};
                    ManifestOutcome outcome = read_manifest(path);
                    // None of the folders in this tree should be impossible to list. If one is,
                    // the test fails with the reason, and the walk goes on.
                    EXPECT_NE(outcome.kind, ManifestOutcome::Kind::Fatal) << outcome.text;
                    if (outcome.kind == ManifestOutcome::Kind::PassedOver)
                        record.errors += outcome.text + "\n";
                    if (outcome.kind != ManifestOutcome::Kind::Found) return Status{};
                    batch.push_back(std::move(outcome.manifest));
                    // A size of 0 is raised to 1. Without that, the reference would depend on the
                    // comparison with 0 instead of stating the rule.
                    if (batch.size() >= std::max<uint64_t>(batch_size, 1)) send();
                    return Status{};
                }).ok());
    // Sends the rest, and nothing when the last batch was filled exactly.
    if (!batch.empty()) send();
    return record;
}

TEST_F(ManifestScanTest, ThreadedScanSendsTheSameBatchesAndLinesAsOneFileAfterAnother) {
    // Folders of uneven depth and width, a folder with two manifests, unreadable manifests in
    // between: the threads finish out of order, the events must not.
    for (int i = 0; i < 1500; ++i) {
        // Example: i = 1 gives "type1/A1" with one image, and i = 150 gives "type0/deep/3/A150"
        // with two images and a second manifest. Of the 1500 assets 30 have a second manifest, so
        // 1530 can be read: 16 batches at a size of 100, the last with 30, and 219 at a size of 7,
        // the last with 4.
        const std::string code = "A" + std::to_string(i);
        const fs::path folder =
            root_ / ("type" + std::to_string(i % 5)) /
            (i % 3 == 0 ? fs::path("deep") / std::to_string(i % 7) : fs::path()) / code;
        write_file(folder / (code + ".zqva"), manifest_text(code));
        for (int file = 0; file < i % 4; ++file)
            write_file(folder / ("map" + std::to_string(file) + ".png"), "");
        if (i % 50 == 0) write_file(folder / "second.zqvm", manifest_text(code + "-second"));
        if (i % 37 == 0) write_file(folder / "broken.zqva", "{\"assetCode\":");
        // Lies one folder deeper, so its error line falls between those of other folders and shows
        // whether the lines keep the order of the walk.
        if (i % 41 == 0) write_file(folder / "previews" / "binary.zqva", "\xff");
    }
    for (const uint64_t batch_size : {uint64_t{100}, uint64_t{7}, uint64_t{1}, uint64_t{0}}) {
        const ScanRecord expected = scan_one_file_after_another(root_.string(), batch_size);
        // Makes sure there are error lines to compare; two empty texts would be equal as well.
        ASSERT_THAT(expected.errors, HasSubstr("Failed to parse manifest JSON: "));

        ScanRecord threaded;
        testing::internal::CaptureStderr();
        Status scanned = load_manifests(root_.string(), batch_size, [&](const Json& payload) {
            // Kept as text, so the order of manifests and of the entries in their contents has to
            // agree too, not just the values.
            threaded.payloads.push_back(to_compact_text(payload));
            return Status{};
        });
        threaded.errors = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(scanned.ok()) << scanned.error_text();
        // Stops at a differing count, which is easier to read than the comparison after it. That
        // one reports only that the payloads differ and does not print them.
        ASSERT_EQ(threaded.payloads.size(), expected.payloads.size()) << "batch " << batch_size;
        EXPECT_TRUE(threaded.payloads == expected.payloads) << "batch " << batch_size;
        EXPECT_EQ(threaded.errors, expected.errors) << "batch " << batch_size;
    }
}

}  // namespace
}  // namespace wf
