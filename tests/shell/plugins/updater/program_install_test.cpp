/*
 * Checks that a packed program replaces an installed one completely or not at all, and that a
 * program's first bytes tell whether a given machine can run it. The helpers write .tar.gz
 * packages with libarchive: complete ones from a list of entries, and one whose tar ends before
 * its declared size. Each install test works in its own temporary folder, where it writes an old
 * program and a package, runs the install and reads back what is on disk. The header test needs no
 * files, because it passes the bytes and the machine kind directly.
 */
#include "shell/plugins/updater/program_install.h"

#include <archive.h>
#include <archive_entry.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "shell/plugins/updater/test_programs.h"
#include "support/temp_folder.h"

namespace wf::updater {
namespace {

namespace fs = std::filesystem;
using test::elf_program;
using test::pe_program;
using ::testing::HasSubstr;

// One member of a package. Name and data alone give an executable regular file, the kind the
// installer accepts; cases that need a folder, a link or a file without execute permission set the
// mode themselves.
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
    // ASSERT_EQ returns from the function it stands in, so this helper must return void, and a
    // failure here does not end the calling test.
    ASSERT_EQ(archive_write_open_filename(writer, path.c_str()), ARCHIVE_OK);
    for (const Entry& entry : entries) {
        archive_entry* header = archive_entry_new();
        archive_entry_set_pathname(header, entry.name.c_str());
        archive_entry_set_mode(header, entry.mode);
        // A tar header carries the size and comes before the data, so the size has to be set
        // before the header is written.
        archive_entry_set_size(header, static_cast<la_int64_t>(entry.data.size()));
        // AE_IFMT cuts the file type out of the mode, so permission bits such as 0777 do not
        // disturb the comparison.
        if ((entry.mode & AE_IFMT) == AE_IFLNK) archive_entry_set_symlink(header, "/bin/sh");
        archive_write_header(writer, header);
        archive_write_data(writer, entry.data.data(), entry.data.size());
        archive_entry_free(header);
    }
    // Closing writes the end of the archive and flushes the gzip filter; the package can be read
    // only after that.
    archive_write_close(writer);
    archive_write_free(writer);
}

// A .tar.gz whose one program declares `declared` bytes and ends after `data`: what the reader
// does with the declared size shows before the cut.
void write_package_cut_short(const fs::path& path, uint64_t declared, const std::string& data) {
    // One 512-byte tar header block plus the data, with no room for padding or an end marker. With
    // 100064 bytes of data the buffer is 100576 bytes long.
    std::string tar(512 + data.size(), '\0');
    size_t used = 0;
    archive* tar_writer = archive_write_new();
    archive_write_set_format_ustar(tar_writer);
    archive_write_set_bytes_per_block(tar_writer, 0);  // unbuffered: what was written is in `tar`
    ASSERT_EQ(archive_write_open_memory(tar_writer, tar.data(), tar.size(), &used), ARCHIVE_OK);
    archive_entry* header = archive_entry_new();
    archive_entry_set_pathname(header, "wrenfold");
    archive_entry_set_mode(header, AE_IFREG | 0755);
    archive_entry_set_size(header, static_cast<la_int64_t>(declared));
    archive_write_header(tar_writer, header);
    archive_write_data(tar_writer, data.data(), data.size());
    archive_entry_free(header);
    // Closing would pad the entry to its declared size, for which `tar` has no room.
    archive_write_free(tar_writer);
    // Proves that the header and all the data reached the buffer, so the tar ends exactly where
    // the data does.
    ASSERT_EQ(used, tar.size());

    // The raw format passes the bytes of its single entry through unchanged, so this step only
    // compresses the tar made above. The gzip stream is complete; it is the tar inside it that
    // ends early.
    archive* gzip_writer = archive_write_new();
    archive_write_add_filter_gzip(gzip_writer);
    archive_write_set_format_raw(gzip_writer);
    ASSERT_EQ(archive_write_open_filename(gzip_writer, path.c_str()), ARCHIVE_OK);
    archive_entry* raw = archive_entry_new();
    archive_entry_set_pathname(raw, "package.tar");
    archive_entry_set_mode(raw, AE_IFREG | 0644);
    archive_write_header(gzip_writer, raw);
    archive_write_data(gzip_writer, tar.data(), tar.size());
    archive_entry_free(raw);
    archive_write_close(gzip_writer);
    archive_write_free(gzip_writer);
}

// Reads the file as binary. A file that cannot be opened gives an empty string, so comparing with
// known text also shows that the file exists.
std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ProgramInstall, ReplacesTheProgramWholeAndKeepsABackup) {
    wf::test::TempFolder folder;
    const fs::path program = folder.path() / "wrenfold";
    std::ofstream(program) << "old program";
    // The old program has mode 0700, so the 0755 checked below cannot simply be left over from it.
    fs::permissions(program, fs::perms::owner_all);
    const fs::path package = folder.path() / "update.tar.gz";
    // Larger than the header that is held back for the check, so both parts of the copy count.
    const std::string new_program = elf_program(std::string(200000, 'n'));
    // The folder entry must not count as a second program, and the program is found although it
    // lies in a subfolder of the package.
    write_package(package, {{"bin", "", AE_IFDIR | 0755}, {"bin/wrenfold", new_program}});

    Status installed = install_program(package, program);
    ASSERT_TRUE(installed.ok()) << installed.error_text();
    EXPECT_EQ(contents(program), new_program);
    EXPECT_EQ(contents(backup_of(program)), "old program");
    struct stat info {};
    ASSERT_EQ(::stat(program.c_str(), &info), 0);
    // st_mode also holds the file type, so only the permission bits are compared.
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    EXPECT_FALSE(fs::exists(folder.path() / "wrenfold.update"));

    // The next start removes the backup, and what an install killed halfway left.
    std::ofstream(staged_update_of(program)) << "partial";
    // Both leftovers exist at this point: the backup from the install above and the staged file
    // written by hand. The cleanup must remove the two and keep the new program.
    remove_install_leftovers(program);
    EXPECT_FALSE(fs::exists(backup_of(program)));
    EXPECT_FALSE(fs::exists(staged_update_of(program)));
    EXPECT_EQ(contents(program), new_program);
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
    // Each package breaks one rule, and the rest of it is acceptable. For another processor the
    // case picks 183 where this machine is 62, and 62 everywhere else, so it differs from the host
    // wherever the test runs.
    const Case cases[] = {
        {"two files",
         {{"a", elf_program("1")}, {"b", elf_program("2")}},
         "exactly one program file"},
        {"no file", {{"dir", "", AE_IFDIR | 0755}}, "exactly one program file"},
        {"a link", {{"wrenfold", "", AE_IFLNK | 0777}}, "exactly one program file"},
        {"not executable", {{"wrenfold", elf_program("x"), AE_IFREG | 0644}}, "not executable"},
        {"empty", {{"wrenfold", ""}}, "the update's program is empty"},
        {"a script", {{"wrenfold", "#!/bin/sh\necho new\n"}}, "not a program for this machine"},
        {"another processor's",
         {{"wrenfold", elf_program("x", this_machine().machine == 62 ? 183 : 62)}},
         "not a program for this machine"},
        {"a Windows program",
         {{"wrenfold", pe_program("x", 0x8664)}},
         "not a program for this machine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed EXPECT lets the loop go on, so each case writes the old program afresh and does
        // not depend on the one before.
        std::ofstream(program, std::ios::trunc) << "old program";
        write_package(package, c.entries);
        Status installed = install_program(package, program);
        ASSERT_FALSE(installed.ok());
        EXPECT_THAT(installed.error_text(), HasSubstr(c.error));
        EXPECT_EQ(contents(program), "old program");
        EXPECT_FALSE(fs::exists(folder.path() / "wrenfold.update"));
    }

    // Larger than the limit: refused by the size the entry declares, and by the bytes copied
    // when a sparse entry declares holes that expand to them.
    write_package(package, {{"wrenfold", elf_program(std::string(100000, 'x'))}});
    Status too_large = install_program(package, program, 64 * 1024);
    ASSERT_FALSE(too_large.ok());
    EXPECT_EQ(too_large.error_text(), "the update's program is larger than 65536 bytes");
    EXPECT_EQ(contents(program), "old program");
    EXPECT_FALSE(fs::exists(folder.path() / "wrenfold.update"));

    // A package cut short.
    write_package(package, {{"wrenfold", elf_program(std::string(200000, 'x'))}});
    // Read before the stream below opens the file, because opening with trunc empties it.
    const std::string whole = contents(package);
    std::ofstream(package, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 2);
    Status truncated = install_program(package, program);
    ASSERT_FALSE(truncated.ok());
    EXPECT_EQ(contents(program), "old program");
    EXPECT_FALSE(fs::exists(folder.path() / "wrenfold.update"));
}

TEST(ProgramInstall, TheDefaultLimitRefusesUpFrontOnlyASizePastIt) {
    wf::test::TempFolder folder;
    const fs::path program = folder.path() / "wrenfold";
    const fs::path package = folder.path() / "update.tar.gz";
    // Both packages hold the same 100064 bytes of program and differ only in the declared size.
    // The two different errors therefore show that the limit is tested on the declaration, and
    // that a size equal to it still passes.
    for (const uint64_t declared : {kMaxProgramSize, kMaxProgramSize + 1}) {
        SCOPED_TRACE(declared);
        std::ofstream(program, std::ios::trunc) << "old program";
        write_package_cut_short(package, declared, elf_program(std::string(100000, 'x')));
        Status installed = install_program(package, program);
        ASSERT_FALSE(installed.ok());
        if (declared == kMaxProgramSize) {
            // Taken, and copied until the package ends.
            EXPECT_THAT(installed.error_text(), HasSubstr("the update package is damaged"));
        } else {
            EXPECT_EQ(installed.error_text(), "the update's program is larger than 512 MiB");
        }
        EXPECT_EQ(contents(program), "old program");
        EXPECT_FALSE(fs::exists(staged_update_of(program)));
    }
}

// The machine kind is an argument here, so the PE rules are checked on a Linux host as well.
TEST(ProgramHeader, KnowsProgramsOfThisMachineFromTheirFirstBytes) {
    const MachineKind linux_x86_64{ExecutableFormat::elf, 62};
    const MachineKind windows_x86_64{ExecutableFormat::pe, 0x8664};
    // The variants start from a header that is accepted and change a single byte, so nothing else
    // can be the cause of the refusal.
    std::string big_endian = elf_program("x", 62);
    big_endian[5] = 2;
    std::string thirty_two_bit = elf_program("x", 62);
    thirty_two_bit[4] = 1;
    // The four bytes at 0x3c say where the PE header starts. The file is only 0x80 + 24 = 152
    // bytes long, so the offset must be checked against the length before it is followed.
    std::string pe_offset_outside = pe_program("", 0x8664);
    test::put_little_endian(pe_offset_outside, 0x3c, 0x7fffffff, 4);
    struct Case {
        const char* name;
        std::string head;
        MachineKind kind;
        bool runs;
    };
    // ELF types 2 and 3 run, while type 1 does not. For PE, 0x2022 is the default 0x0022 with the
    // DLL bit added, and 0x0020 is the default without the 0x0002 bit that marks an executable
    // image. Cut and empty heads must give a refusal, not a read past their end.
    const Case cases[] = {
        {"ELF executable", elf_program("x", 62, 2), linux_x86_64, true},
        {"ELF position-independent", elf_program("x", 62, 3), linux_x86_64, true},
        {"ELF object file", elf_program("x", 62, 1), linux_x86_64, false},
        {"ELF of another processor", elf_program("x", 183), linux_x86_64, false},
        {"ELF big-endian", big_endian, linux_x86_64, false},
        {"ELF 32-bit", thirty_two_bit, linux_x86_64, false},
        {"ELF cut short", elf_program("").substr(0, 40), linux_x86_64, false},
        {"PE on Linux", pe_program("x", 0x8664), linux_x86_64, false},
        {"PE executable", pe_program("x", 0x8664), windows_x86_64, true},
        {"PE DLL", pe_program("x", 0x8664, 0x2022), windows_x86_64, false},
        {"PE not an image", pe_program("x", 0x8664, 0x0020), windows_x86_64, false},
        {"PE of another processor", pe_program("x", 0x014c), windows_x86_64, false},
        {"PE header offset outside", pe_offset_outside, windows_x86_64, false},
        {"ELF on Windows", elf_program("x", 62), windows_x86_64, false},
        {"nothing", "", windows_x86_64, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(check_program_header(c.head, c.kind).ok(), c.runs) << c.name;
    }
}

}  // namespace
}  // namespace wf::updater
