#include "shell/plugins/updater/program_install.h"

#include <archive.h>
#include <archive_entry.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "support/temp_folder.h"

namespace wf::updater {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The default mode is an executable regular file, so a case spells out a mode only for a folder, a
// link or a file without execute permission.
struct Entry {
    std::string name;
    std::string data;
    mode_t mode = AE_IFREG | 0755;
};

// A .tar.gz of the entries, written with libarchive.
void write_package(const fs::path& path, const std::vector<Entry>& entries) {
    archive* writer = archive_write_new();
    archive_write_add_filter_gzip(writer);
    archive_write_set_format_pax_restricted(writer);
    // A fatal assertion leaves just this helper; the calling test runs on with whatever package is
    // there.
    ASSERT_EQ(archive_write_open_filename(writer, path.c_str()), ARCHIVE_OK);
    for (const Entry& entry : entries) {
        archive_entry* header = archive_entry_new();
        archive_entry_set_pathname(header, entry.name.c_str());
        archive_entry_set_mode(header, entry.mode);
        // A tar header stores the size ahead of the data, so it has to be set before the header is
        // written.
        archive_entry_set_size(header, static_cast<la_int64_t>(entry.data.size()));
        if ((entry.mode & AE_IFMT) == AE_IFLNK) archive_entry_set_symlink(header, "/bin/sh");
        archive_write_header(writer, header);
        archive_write_data(writer, entry.data.data(), entry.data.size());
        archive_entry_free(header);
    }
    // Closing writes the end of the archive and flushes the gzip stream, so the package is
    // complete when the helper returns.
    archive_write_close(writer);
    archive_write_free(writer);
}

// A file that cannot be opened reads as an empty string, so comparing with the expected text also
// fails when the file is missing.
std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ProgramInstall, ReplacesTheProgramWholeAndKeepsABackup) {
    wf::test::TempFolder folder;
    const fs::path program = folder.path() / "wrenfold";
    std::ofstream(program) << "old program";
    // Mode 0700 differs from the packaged 0755, so the mode check below can tell the new program's
    // mode from the old one's.
    fs::permissions(program, fs::perms::owner_all);
    const fs::path package = folder.path() / "update.tar.gz";
    write_package(package,
                  {{"bin", "", AE_IFDIR | 0755}, {"bin/wrenfold", "#!/bin/sh\necho new\n"}});

    Status installed = install_program(package, program);
    ASSERT_TRUE(installed.ok()) << installed.error_text();
    EXPECT_EQ(contents(program), "#!/bin/sh\necho new\n");
    EXPECT_EQ(contents(backup_of(program)), "old program");
    struct stat info {};
    ASSERT_EQ(::stat(program.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    EXPECT_FALSE(fs::exists(folder.path() / "wrenfold.update"));

    remove_backup(program);
    EXPECT_FALSE(fs::exists(backup_of(program)));
}

TEST(ProgramInstall, LeavesTheProgramAloneForABadPackage) {
    wf::test::TempFolder folder;
    const fs::path program = folder.path() / "wrenfold";
    const fs::path package = folder.path() / "update.tar.gz";
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        const char* error;
    };
    // The first three break the rule of one regular file in different ways: too many, none, and a
    // link where the file should be. The last has the single file but mode 0644.
    const Case cases[] = {
        {"two files", {{"a", "1"}, {"b", "2"}}, "exactly one program file"},
        {"no file", {{"dir", "", AE_IFDIR | 0755}}, "exactly one program file"},
        {"a link", {{"wrenfold", "", AE_IFLNK | 0777}}, "exactly one program file"},
        {"not executable", {{"wrenfold", "data", AE_IFREG | 0644}}, "not executable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, so a program damaged by one case cannot make the next one
        // fail.
        std::ofstream(program, std::ios::trunc) << "old program";
        write_package(package, c.entries);
        Status installed = install_program(package, program);
        ASSERT_FALSE(installed.ok());
        EXPECT_THAT(installed.error_text(), HasSubstr(c.error));
        EXPECT_EQ(contents(program), "old program");
        EXPECT_FALSE(fs::exists(folder.path() / "wrenfold.update"));
    }

    // A package cut short.
    write_package(package, {{"wrenfold", std::string(200000, 'x')}});
    // The cut is made in the compressed bytes, so the gzip stream itself ends early. The program
    // still holds "old program" from the last case of the loop, and no particular error text is
    // required here.
    const std::string whole = contents(package);
    std::ofstream(package, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 2);
    Status truncated = install_program(package, program);
    ASSERT_FALSE(truncated.ok());
    EXPECT_EQ(contents(program), "old program");
    EXPECT_FALSE(fs::exists(folder.path() / "wrenfold.update"));
}

}  // namespace
}  // namespace wf::updater
