// The drag operation's steps and failure rules, and the shell data object's printed lines and
// skips, driven through a fake platform.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "drag/drag_flow.h"

namespace wf::drag {
namespace {

// Owning handles that only carry a name, so the tests can see what reached each call.
struct Handle {
    // An empty name plays the part of a null handle.
    std::string name;
    explicit operator bool() const { return !name.empty(); }
};

// Stands in for the system calls that run_drag makes. A test fills in the inputs first, runs one
// drag and then reads what was recorded. The optional errors make a step fail when set, and the
// optional records stay empty when their step was not reached, which is how the tests prove that a
// failure stopped the flow early.
class FakePlatform {
public:
    using ItemId = Handle;
    using ItemArray = Handle;
    using DataObject = Handle;
    using DropSource = DropRule;

    // Inputs.
    std::optional<DragError> ole_error;
    // A path with no entry here counts as a missing file, so a test must list each path that
    // should resolve.
    std::map<std::string, std::string> final_paths;  // given path -> final path
    std::set<std::string> paths_without_item_id;     // as handed to the shell
    std::optional<DragError> array_error;
    std::optional<DragError> bind_error;
    // The value the drag loop will return. The fake applies no drop rule of its own, so a test
    // that wants a cancel has to set it here.
    HResult drag_outcome = kDragDropSDrop;
    std::optional<DragError> cursor_error;
    CursorPosition cursor{812, 430};

    // What happened.
    std::ostringstream lines;
    // Counts across all drags run on the same fake; nothing resets the records between runs.
    int ole_calls = 0;
    std::vector<std::string> item_id_requests;
    std::vector<std::string> array_items;
    bool array_requested = false;
    std::optional<DropRule> drop_rule;
    std::optional<uint32_t> offered_effect;
    bool image_attached = false;

    std::ostream& err() { return lines; }
    DragOutcome<void> init_ole() {
        ++ole_calls;
        if (ole_error) return *ole_error;
        return {};
    }
    // Hands back the final path just as the test gave it, so any change of form seen later in
    // item_id_requests was made by the flow.
    DragOutcome<std::u16string> canonicalize(const std::string& path) {
        auto found = final_paths.find(path);
        if (found == final_paths.end())
            return DragError::io_from_system(2, "The system cannot find the file specified.");
        return utf8_to_utf16(found->second);
    }
    ItemId create_item_id(const std::u16string& path) {
        const std::string text = utf16_to_utf8_lossy(path);
        // Recorded before the refusal below, so the list also holds paths that got no item ID.
        item_id_requests.push_back(text);
        // Refusal is an empty handle with no error attached, unlike the steps that return a
        // DragOutcome.
        if (paths_without_item_id.count(text)) return {};
        return {text};
    }
    DragOutcome<ItemArray> create_item_array(std::vector<ItemId>& ids) {
        array_requested = true;
        // The names are copied before the error check, so a test can see what was asked for even
        // when the array fails.
        for (const ItemId& id : ids) array_items.push_back(id.name);
        if (array_error) return *array_error;
        return ItemArray{"array"};
    }
    DragOutcome<DataObject> bind_to_data_object(ItemArray&) {
        if (bind_error) return *bind_error;
        return DataObject{"data"};
    }
    // The drop source is simply the rule itself, which lets a test read back the rule the flow
    // chose.
    DropSource new_drop_source(DropRule rule) {
        drop_rule = rule;
        return rule;
    }
    void attach_drag_image(DataObject&) { image_attached = true; }
    // Returns at once with the preset outcome; no mouse or key state is consulted.
    HResult do_drag_drop(DataObject&, DropSource&, uint32_t effect) {
        offered_effect = effect;
        return drag_outcome;
    }
    std::string message_for(HResult) { return "Catastrophic failure"; }
    DragOutcome<CursorPosition> cursor_position() {
        if (cursor_error) return *cursor_error;
        return cursor;
    }
    // Differs from the default cursor of 812, 430, so a reported position shows which of the two
    // calls supplied it.
    CursorPosition fallback_cursor_position() { return {7, 9}; }
};

struct Reported {
    // The result below starts as Cancel, so this count is what tells a reported cancel from no
    // report at all.
    int calls = 0;
    DragResult result = DragResult::Cancel;
    CursorPosition position;
};

// Runs the flow with a callback that stores its arguments in reported, which must outlive the
// call. Errors come back through the return value, separately from the callback.
DragOutcome<void> drag(FakePlatform& platform, Reported& reported, DragItem item,
                       DragMode mode = DragMode::Copy,
                       WindowHandleKind window = WindowHandleKind::Win32) {
    return run_drag(platform, window, item, mode, [&](DragResult result, CursorPosition at) {
        ++reported.calls;
        reported.result = result;
        reported.position = at;
    });
}

const std::vector<std::string> kOak = {R"(C:\Lib\oak.png)"};

FakePlatform with_oak() {
    FakePlatform platform;
    // The given and the final path are the same, so the flow's output for this file contains just
    // one spelling.
    platform.final_paths[R"(C:\Lib\oak.png)"] = R"(C:\Lib\oak.png)";
    return platform;
}

TEST(DragFlow, ADropReportsDroppedWithTheCursorAndOffersOnlyTheModesEffect) {
    for (auto [mode, effect] :
         {std::pair{DragMode::Copy, kDropEffectCopy}, std::pair{DragMode::Move, kDropEffectMove}}) {
        FakePlatform platform = with_oak();
        Reported reported;
        ASSERT_TRUE(drag(platform, reported, kOak, mode).ok());
        EXPECT_EQ(platform.offered_effect, effect);
        EXPECT_EQ(platform.drop_rule, DropRule::Files);
        EXPECT_TRUE(platform.image_attached);
        EXPECT_EQ(reported.calls, 1);
        EXPECT_EQ(reported.result, DragResult::Dropped);
        EXPECT_EQ(reported.position, (CursorPosition{812, 430}));
        // A successful drag leaves no diagnostic lines behind.
        EXPECT_EQ(platform.lines.str(), "");
    }
}

TEST(DragFlow, EscapeReportsCancel) {
    FakePlatform platform = with_oak();
    platform.drag_outcome = kDragDropSCancel;
    Reported reported;
    ASSERT_TRUE(drag(platform, reported, kOak).ok());
    EXPECT_EQ(reported.calls, 1);
    EXPECT_EQ(reported.result, DragResult::Cancel);
}

TEST(DragFlow, FailuresBeforeTheDragPrintNothingAndReportNothing) {
    {
        FakePlatform platform = with_oak();
        Reported reported;
        // Both window kinds use the same fake, so the zero OLE calls checked after the loop cover
        // both runs.
        for (auto window : {WindowHandleKind::Other, WindowHandleKind::None}) {
            auto outcome = drag(platform, reported, kOak, DragMode::Copy, window);
            EXPECT_EQ(outcome.error().text(), "unsupported window handle");
        }
        EXPECT_EQ(platform.ole_calls, 0);  // the window is checked before OLE is touched
        EXPECT_EQ(reported.calls, 0);
    }
    {
        FakePlatform platform = with_oak();
        platform.ole_error =
            DragError::windows(hresult(0x8001010A), "The message filter says busy");
        Reported reported;
        EXPECT_EQ(drag(platform, reported, kOak).error().text(),
                  "The message filter says busy (0x8001010A)");
        // Still unset, which shows that the drag loop was not entered.
        EXPECT_FALSE(platform.offered_effect);
    }
    {
        FakePlatform platform = with_oak();
        Reported reported;
        // The first path resolves and the second has no entry. That no item ID was requested even
        // for the first shows that all paths are resolved before the shell sees one.
        auto outcome =
            drag(platform, reported, std::vector<std::string>{R"(C:\Lib\oak.png)", "gone"});
        EXPECT_EQ(outcome.error().kind(), DragError::Kind::Io);
        EXPECT_EQ(outcome.error().text(),
                  "The system cannot find the file specified. (os error 2)");
        EXPECT_TRUE(platform.item_id_requests.empty());
        EXPECT_EQ(platform.lines.str(), "");
        EXPECT_EQ(reported.calls, 0);
    }
}

TEST(DragFlow, APathWithoutItemIdIsSkippedAndTheOtherIsDragged) {
    FakePlatform platform;
    platform.final_paths["a"] = R"(C:\Lib\a.png)";
    // CON is a device name even with an extension, so this path keeps its verbatim prefix on the
    // way to the shell.
    platform.final_paths["b"] = R"(\\?\C:\Lib\CON.png)";
    platform.paths_without_item_id = {R"(\\?\C:\Lib\CON.png)"};
    Reported reported;
    // The path that fails comes first, so the test also shows that the loop carries on after a
    // skip.
    ASSERT_TRUE(drag(platform, reported, std::vector<std::string>{"b", "a"}).ok());
    EXPECT_EQ(platform.array_items, std::vector<std::string>{R"(C:\Lib\a.png)"});
    // One skipped path prints two lines, one from each level, and its backslashes are doubled by
    // the quoting and then again by the C++ literal.
    EXPECT_EQ(platform.lines.str(),
              "get_file_item_id: Failed to create item ID for path: "
              "\"\\\\\\\\?\\\\C:\\\\Lib\\\\CON.png\"\n"
              "get_shell_item_id: Failed to get item ID for path: "
              "\"\\\\\\\\?\\\\C:\\\\Lib\\\\CON.png\"\n");
    EXPECT_EQ(reported.calls, 1);
}

TEST(DragFlow, NoItemIdAtAllStillAsksForTheArrayThenFails) {
    FakePlatform platform;
    platform.final_paths["a"] = "A";
    platform.final_paths["b"] = "B";
    platform.paths_without_item_id = {"A", "B"};
    // The fake does not object to an empty list by itself, so the error must be set for this step
    // to fail.
    platform.array_error = DragError::windows(hresult(0x80070057), "The parameter is incorrect.");
    Reported reported;
    auto outcome = drag(platform, reported, std::vector<std::string>{"a", "b"});
    // The caller gets this general text; the code and message of the real cause appear in the
    // printed lines alone.
    EXPECT_EQ(outcome.error().text(), "failed to start drag");
    EXPECT_TRUE(platform.array_requested);
    EXPECT_TRUE(platform.array_items.empty());
    // Lines come out in the order of the steps: two for each path, then the array error, then the
    // two summaries. They show the final paths A and B, not the a and b that were passed in.
    EXPECT_EQ(platform.lines.str(),
              "get_file_item_id: Failed to create item ID for path: \"A\"\n"
              "get_shell_item_id: Failed to get item ID for path: \"A\"\n"
              "get_file_item_id: Failed to create item ID for path: \"B\"\n"
              "get_shell_item_id: Failed to get item ID for path: \"B\"\n"
              "get_shell_item_array: Failed to create shell item array from ID lists: "
              "HRESULT 0x80070057: The parameter is incorrect.\n"
              "Failed to get shell item array for paths: [\"A\", \"B\"]\n"
              "start_drag: Failed to get IDataObject for paths: [\"A\", \"B\"]\n");
    // With no data object, the flow ends before a drop source is created.
    EXPECT_FALSE(platform.drop_rule);
    EXPECT_EQ(reported.calls, 0);
}

TEST(DragFlow, ABindFailurePrintsItsLineThenTheStartLine) {
    FakePlatform platform = with_oak();
    platform.bind_error = DragError::windows(hresult(0x80004001), "Not implemented");
    Reported reported;
    EXPECT_EQ(drag(platform, reported, kOak).error().text(), "failed to start drag");
    // The array itself was created, so no array line appears here, in contrast to the test above.
    EXPECT_EQ(platform.lines.str(),
              "Failed to bind shell item array to handler: HRESULT 0x80004001: Not implemented\n"
              "start_drag: Failed to get IDataObject for paths: [\"C:\\\\Lib\\\\oak.png\"]\n");
}

TEST(DragFlow, ANetworkPathReachesTheShellInItsPlainForm) {
    FakePlatform platform;
    platform.final_paths["n"] = R"(\\?\UNC\server\share\oak.png)";
    Reported reported;
    ASSERT_TRUE(drag(platform, reported, std::vector<std::string>{"n"}).ok());
    // The canonical form keeps the verbatim network prefix, so it has to be rewritten before the
    // item ID is requested.
    EXPECT_EQ(platform.item_id_requests, std::vector<std::string>{R"(\\server\share\oak.png)"});
}

TEST(DragFlow, AFailingDragLoopIsAnErrorNotACancel) {
    FakePlatform platform = with_oak();
    // Neither the drop nor the cancel code. The flow turns it into an error and takes the text
    // from message_for.
    platform.drag_outcome = hresult(0x8000FFFF);
    Reported reported;
    EXPECT_EQ(drag(platform, reported, kOak).error().text(), "Catastrophic failure (0x8000FFFF)");
    EXPECT_EQ(reported.calls, 0);
}

TEST(DragFlow, AnUnreadableCursorFailsACancelButStillReportsADrop) {
    const DragError no_cursor = DragError::windows(hresult(0x80070005), "");
    {
        FakePlatform platform = with_oak();
        platform.drag_outcome = kDragDropSCancel;
        platform.cursor_error = no_cursor;
        Reported reported;
        // The empty message leaves the bare code as the text, and the cancel goes unreported
        // because it has no position to give.
        EXPECT_EQ(drag(platform, reported, kOak).error().text(), "(0x80070005)");
        EXPECT_EQ(reported.calls, 0);
    }
    {
        FakePlatform platform = with_oak();
        platform.cursor_error = no_cursor;
        Reported reported;
        ASSERT_TRUE(drag(platform, reported, kOak).ok());
        EXPECT_EQ(reported.calls, 1);
        EXPECT_EQ(reported.result, DragResult::Dropped);
        // The drop has already happened by the time the cursor is read, so it is reported with the
        // fallback position.
        EXPECT_EQ(reported.position, (CursorPosition{7, 9}));
    }
}

TEST(DragFlow, ADataItemDragsTheWorkingFolderAsACopyThatNeverDrops) {
    FakePlatform platform;
    // A data item has no path of its own, so the flow resolves the current folder and drags that.
    platform.final_paths["./"] = R"(C:\work)";
    // Set by hand because the fake does not act on the data item rule, under which releasing the
    // button cancels.
    platform.drag_outcome = kDragDropSCancel;
    Reported reported;
    ASSERT_TRUE(drag(platform, reported, DataItem{}, DragMode::Move).ok());
    EXPECT_EQ(platform.item_id_requests, std::vector<std::string>{R"(C:\work)"});
    EXPECT_EQ(platform.drop_rule, DropRule::DataItem);
    // Move was requested above, but a data item is offered as a copy whatever the mode.
    EXPECT_EQ(platform.offered_effect, kDropEffectCopy);
    EXPECT_EQ(reported.result, DragResult::Cancel);
}

}  // namespace
}  // namespace wf::drag
