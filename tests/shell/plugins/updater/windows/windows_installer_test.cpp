// The Windows install path under wine: the verified installer is started in its install mode
// (a stand-in that records its command line), and only then does the program end.
#include "shell/plugins/updater/windows_installer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace wf::updater {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

fs::path beside_this_test(const wchar_t* name) {
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    return fs::path(std::wstring(self, length)).parent_path() / name;
}

// A folder with a space in its name, removed with its files at the end.
class InstallerFolder {
public:
    InstallerFolder() {
        path_ = fs::temp_directory_path() /
                (L"wrenfold update " + std::to_wstring(GetCurrentProcessId()) + L"-" +
                 std::to_wstring(++counter_));
        fs::create_directories(path_);
    }
    ~InstallerFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    InstallerFolder(const InstallerFolder&) = delete;
    InstallerFolder& operator=(const InstallerFolder&) = delete;

    // The stand-in installer, copied in as the downloaded package is named.
    fs::path stand_in() const {
        const fs::path installer = path_ / L"wrenfold-1.6.0-setup.exe";
        fs::copy_file(beside_this_test(L"stand_in_installer.exe"), installer,
                      fs::copy_options::overwrite_existing);
        return installer;
    }
    fs::path write(const wchar_t* name, const std::string& bytes) const {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
        return path_ / name;
    }

private:
    static inline int counter_ = 0;
    fs::path path_;
};

// The command line the stand-in recorded, once its process has ended.
std::optional<std::wstring> recorded_start(const fs::path& installer,
                                           const ProcessHandle& process) {
    if (WaitForSingleObject(process.get(), 60000) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 1;
    if (!GetExitCodeProcess(process.get(), &code) || code != 0) return std::nullopt;
    std::ifstream in(fs::path(installer.wstring() + L".started"), std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()),
                        bytes.size() / sizeof(wchar_t));
}

TEST(WindowsInstaller, StartsTheInstallerInItsInstallMode) {
    InstallerFolder folder;
    const fs::path installer = folder.stand_in();
    const std::wstring quoted = L"\"" + installer.wstring() + L"\"";
    const std::pair<const char*, std::wstring> cases[] = {
        {"passive", quoted + L" /P"},
        {"quiet", quoted + L" /S"},
        {"basicUi", quoted},
    };
    for (const auto& [mode, command_line] : cases) {
        Result<ProcessHandle> started = start_installer(installer, mode);
        ASSERT_TRUE(started.ok()) << mode << ": " << started.error_text();
        EXPECT_EQ(recorded_start(installer, *started), command_line) << mode;
    }

    Result<ProcessHandle> unknown = start_installer(installer, "fast");
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.error_text(), "unknown Windows install mode: fast");
}

TEST(WindowsInstaller, EndsTheProgramOnlyOnceTheInstallerHasStarted) {
    InstallerFolder folder;
    const fs::path installer = folder.stand_in();
    int ends = 0;
    std::optional<std::wstring> seen_at_end;
    Status installed =
        install_with_windows_installer(installer, "passive", [&](const ProcessHandle& started) {
            ++ends;
            seen_at_end = recorded_start(installer, started);
        });
    ASSERT_TRUE(installed.ok()) << installed.error_text();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(seen_at_end, L"\"" + installer.wstring() + L"\" /P");

    // What cannot be started ends nothing: a file that is no program for this machine, an empty
    // one, a missing one.
    std::string dll(0x80 + 24, '\0');
    dll.replace(0, 2, "MZ");
    dll[0x3c] = static_cast<char>(0x80);
    dll.replace(0x80, 6, std::string("PE\0\0\x64\x86", 6));
    dll[0x80 + 22] = 0x22;
    dll[0x80 + 23] = 0x20;  // a DLL
    const std::pair<fs::path, const char*> refused[] = {
        {folder.write(L"text-setup.exe", "not a program"), "not a program for this machine"},
        {folder.write(L"dll-setup.exe", dll), "not a program for this machine"},
        {folder.write(L"empty-setup.exe", ""), "the update's program is empty"},
        {folder.stand_in().parent_path() / L"missing-setup.exe",
         "could not read the update installer"},
    };
    for (const auto& [file, error] : refused) {
        Status refusal =
            install_with_windows_installer(file, "passive", [&](const ProcessHandle&) { ++ends; });
        ASSERT_FALSE(refusal.ok()) << error;
        EXPECT_THAT(refusal.error_text(), HasSubstr(error));
    }
    EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace wf::updater
