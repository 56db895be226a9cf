// start_drag's checks before the drag loop, OLE once for the process, and the shell's data
// object for real files. The drag loop itself needs a user's mouse and is not run here.
#include <gtest/gtest.h>

#include <sstream>
#include <thread>
#include <vector>

#include "drag/file_data_object.h"
#include "drag/windows/ole.h"
#include "drag/windows/ole_drag_backend.h"
#include "drag/windows/shell_items.h"
#include "drag/windows/windows_drag.h"
#include "wine_test_support.h"

namespace wf::drag::win {
namespace {

using testing::TempFolder;
using testing::to_utf8;

TEST(WindowsDrag, OleIsInitialisedOnceWithOneOutcome) {
    // The first call decides the apartment: it must be this (the main) thread's.
    testing::ensure_ole();
    std::vector<std::thread> threads;
    // Each thread writes only its own element, so no lock is needed. The elements are int because
    // neighbours in a vector<bool> may share a byte; -1 marks one that was never written.
    std::vector<int> outcomes(4, -1);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] { outcomes[t] = init_ole().ok() ? 1 : 0; });
    for (auto& thread : threads) thread.join();
    // What counts is one shared outcome, success or failure alike, so the test also holds where
    // OLE cannot start.
    for (int outcome : outcomes) EXPECT_EQ(outcome, outcomes[0]);
    EXPECT_EQ(init_ole().ok(), outcomes[0] == 1);
}

TEST(WindowsDrag, ChecksBeforeTheDragReportNothing) {
    testing::ensure_ole();
    TempFolder folder;
    const std::string missing = to_utf8(folder.path() + L"\\missing.fbx");
    int reported = 0;
    // Counts calls through a reference to `reported`; it must still be 0 after all three refusals,
    // since they reach the caller through the return value instead.
    const OnDrop on_drop = [&](DragResult, CursorPosition) { ++reported; };

    // The file is missing as well, yet the answer is about the window: the handle is checked
    // before the paths.
    auto refused = start_drag({WindowHandleKind::Other, nullptr}, std::vector<std::string>{missing},
                              ImagePath{""}, on_drop, DragMode::Copy);
    EXPECT_EQ(refused.error().text(), "unsupported window handle");
    // The right kind of handle with a null value is refused in the same way.
    auto no_handle =
        start_drag({WindowHandleKind::Win32, nullptr}, std::vector<std::string>{missing},
                   ImagePath{""}, on_drop, DragMode::Copy);
    EXPECT_EQ(no_handle.error().text(), "unsupported window handle");

    // The desktop window is a real handle, so this call gets past the window check and fails on
    // the missing path, before a drag loop could start.
    auto gone =
        start_drag({WindowHandleKind::Win32, GetDesktopWindow()}, std::vector<std::string>{missing},
                   ImagePath{""}, on_drop, DragMode::Copy);
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().kind(), DragError::Kind::Io);
    EXPECT_NE(gone.error().text().find("(os error 2)"), std::string::npos);
    EXPECT_EQ(reported, 0);
}

TEST(WindowsDrag, TheBackendAnswersThePlugInWithTheDragsError) {
    testing::ensure_ole();
    // The backend finds windows by label through this function. Any label but "main" gives a
    // default handle, which ends in the same "unsupported window handle" answer.
    OleDragBackend backend([](std::string_view label) {
        return label == "main" ? RawWindowHandle{WindowHandleKind::Win32, GetDesktopWindow()}
                               : RawWindowHandle{};
    });
    // The answers are read right after the calls without waiting, so these failures have to be
    // reported before start_drag returns, one answer for each call and in call order.
    std::vector<std::string> answers;
    const DragDone record = [&](DragOutcome<DragEnd> end) {
        answers.push_back(end ? "ended" : end.error().text());
    };
    backend.start_drag({"other", std::vector<std::string>{"C:\\x"}, ImageBytes{}, DragMode::Copy},
                       record);
    TempFolder folder;
    backend.start_drag({"main", std::vector<std::string>{to_utf8(folder.path() + L"\\gone")},
                        ImageBytes{}, DragMode::Copy},
                       record);
    // Stops the test here if an answer is missing, as the lines below index both.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], "unsupported window handle");
    EXPECT_NE(answers[1].find("(os error 2)"), std::string::npos);
}

TEST(WindowsDrag, ShellDataObjectForRealFiles) {
    testing::ensure_ole();
    TempFolder folder;
    const std::string oak = to_utf8(folder.write(L"oak.png", {1, 2, 3}));
    ShellItems shell;
    // Failure messages go to the stream passed in, which lets the test read them.
    std::ostringstream lines;
    // Both outcomes are accepted, but they must be consistent: an object with nothing written, or
    // no object and a line that names the failed step.
    auto data_object = get_file_data_object(shell, {oak}, lines);
    if (data_object) {
        EXPECT_TRUE(*data_object);
        EXPECT_EQ(lines.str(), "");
    } else {
        // Wine-only expectation: its shell item array does not give a data object yet.
        EXPECT_NE(lines.str().find("Failed to bind shell item array to handler: HRESULT 0x"),
                  std::string::npos)
            << lines.str();
    }
}

}  // namespace
}  // namespace wf::drag::win
