/*
 * Turns the install mode into a switch, checks the installer file's first bytes, starts it as a
 * process and then hands that process to a callback that ends this program. The order matters: an
 * unknown mode or a failed check returns an error before any process exists, and the callback is
 * reached only after a successful start.
 */
#include "shell/plugins/updater/windows_installer.h"

#include <fstream>
#include <vector>

#include "common/windows_text.h"
#include "shell/plugins/updater/program_header.h"

namespace wf::updater {
namespace {

Status check_installer_file(const std::filesystem::path& installer) {
    std::ifstream in(installer, std::ios::binary);
    if (!in)
        return make_error("could not read the update installer: " + to_utf8(installer.wstring()));
    std::string head(kProgramHeaderBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A file shorter than kProgramHeaderBytes ends the read early, so head is cut to the bytes
    // that arrived and the check sees no padding.
    head.resize(static_cast<size_t>(in.gcount()));
    if (head.empty()) return make_error("the update's program is empty");
    return check_program_header(head, this_machine());
}

}  // namespace

Result<std::wstring> installer_switch(std::string_view install_mode) {
    if (install_mode == "passive") return std::wstring(L"/P");
    if (install_mode == "quiet") return std::wstring(L"/S");
    if (install_mode == "basicUi") return std::wstring();
    return make_error("unknown Windows install mode: " + std::string(install_mode));
}

Result<ProcessHandle> start_installer(const std::filesystem::path& installer,
                                      std::string_view install_mode) {
    const std::wstring mode_switch = WF_TRY(installer_switch(install_mode));
    WF_TRY(check_installer_file(installer));

    // A Windows path holds no quotes, so quoting it keeps it one argument.
    std::wstring command_line = L"\"" + installer.wstring() + L"\"";
    if (!mode_switch.empty()) command_line += L" " + mode_switch;
    // CreateProcessW may write into its command line, so it gets a writable copy with its own
    // terminator. A passive run of C:\tmp\setup.exe passes "C:\tmp\setup.exe" /P.
    std::vector<wchar_t> writable(command_line.begin(), command_line.end());
    writable.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(installer.c_str(), writable.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &started))
        return make_error("could not start the update installer: " +
                          windows_error_text(GetLastError()));
    // A successful start gives two handles to close: the thread's is closed here, the process's
    // goes to ProcessHandle.
    CloseHandle(started.hThread);
    return ProcessHandle(started.hProcess);
}

Status install_with_windows_installer(
    const std::filesystem::path& installer, std::string_view install_mode,
    const std::function<void(const ProcessHandle& installer)>& end_program) {
    ProcessHandle started = WF_TRY(start_installer(installer, install_mode));
    end_program(started);
    return {};
}

}  // namespace wf::updater
