/*
 * Checks the order in which ways of opening a folder are tried, and then that the real POSIX
 * launcher starts programs. For the order, a fake bus and a fake launcher write into lists owned
 * by the test, so that what was tried can be compared after the revealer has taken ownership of
 * the fakes. The launcher check runs a real program and looks for the file it makes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "library/files/desktop_folder_revealer.h"
#include "library/files/posix_process_launcher.h"
#include "support/temp_folder.h"

namespace wf {
namespace {

using testing::ElementsAre;

struct Launch {
    std::string program;
    std::vector<std::string> arguments;
    // Lets whole lists of launches be compared, both order and arguments.
    bool operator==(const Launch&) const = default;
};

class FakeLauncher final : public ProcessLauncher {
public:
    // Holds a reference to the caller's list, which must outlive this object; missing names the
    // programs that fail to start.
    explicit FakeLauncher(std::vector<Launch>& launches, std::vector<std::string> missing)
        : launches_(launches), missing_(std::move(missing)) {}
    Status start_detached(const std::string& program,
                          const std::vector<std::string>& arguments) override {
        // Recorded before the outcome is decided, so failed attempts show up in the list too.
        launches_.push_back({program, arguments});
        if (std::find(missing_.begin(), missing_.end(), program) != missing_.end())
            return make_error("No such file or directory (os error 2)");
        return {};
    }

private:
    std::vector<Launch>& launches_;
    std::vector<std::string> missing_;
};

class FakeBus final : public FileManagerBus {
public:
    FakeBus(bool present, std::vector<std::string>& shown) : present_(present), shown_(shown) {}
    bool show_folder(const std::string& folder) override {
        // An absent service leaves no trace, so an empty list means that the bus did not take the
        // folder.
        if (present_) shown_.push_back(folder);
        return present_;
    }

private:
    bool present_;
    std::vector<std::string>& shown_;
};

TEST(DesktopFolderRevealerTest, TheFileManagerServiceComesFirstThenGioThenXdgOpen) {
    struct Case {
        bool bus_present;
        std::vector<std::string> missing_programs;
        std::vector<std::string> shown_on_bus;
        std::vector<Launch> launches;
        bool ok;
    };
    const std::string folder = "/lib/My Assets/-Oak";
    // Each step is tried only after the one before it failed: a present bus starts no program, and
    // xdg-open follows only when gio is missing. The last case fails after trying both. For gio,
    // "--" ends the options, so what follows is read as a path.
    const Case cases[] = {
        {true, {}, {folder}, {}, true},
        {false, {}, {}, {{"gio", {"open", "--", folder}}}, true},
        {false, {"gio"}, {}, {{"gio", {"open", "--", folder}}, {"xdg-open", {folder}}}, true},
        {false,
         {"gio", "xdg-open"},
         {},
         {{"gio", {"open", "--", folder}}, {"xdg-open", {folder}}},
         false},
    };
    for (const Case& test_case : cases) {
        // Declared before the revealer because its fakes refer to these lists.
        std::vector<std::string> shown;
        std::vector<Launch> launches;
        DesktopFolderRevealer revealer(
            std::make_unique<FakeBus>(test_case.bus_present, shown),
            std::make_unique<FakeLauncher>(launches, test_case.missing_programs));
        Status revealed = revealer.reveal(folder);
        EXPECT_EQ(revealed.ok(), test_case.ok);
        EXPECT_EQ(shown, test_case.shown_on_bus);
        EXPECT_EQ(launches, test_case.launches);
    }
}

TEST(PosixProcessLauncherTest, StartsAProgramWithEachArgumentIntactAndReportsAMissingOne) {
    test::TempFolder temp;
    // A name with a space and a shell character: a shell would split or expand it.
    const std::filesystem::path target = temp.path() / "made by child; $HOME";
    PosixProcessLauncher launcher;
    ASSERT_TRUE(launcher.start_detached("touch", {target.string()}).ok());
    // The program is detached, so success means started, not finished; the file is polled for up
    // to 20 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(target) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(target));

    // A program that cannot be found is an error of the call itself, so the revealer can move on
    // to its next choice.
    EXPECT_EQ(launcher.start_detached("wrenfold-no-such-program", {}).error_text(),
              "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace wf
