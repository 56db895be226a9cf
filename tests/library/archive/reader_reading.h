#pragma once
// What the archive reader's own stream makes of an entry: the fast roads are held to it.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "library/archive/zip_archive.h"

namespace wf::test {

struct ReaderReading {
    std::string error;  // empty when the entry read to its end
    std::string bytes;  // what was handed out, up to the error
};

inline ReaderReading read_through_reader(const std::string& archive_path, uint64_t index = 0) {
    Result<FileDescriptor> file = open_archive_file(archive_path);
    EXPECT_TRUE(file.ok());
    Result<ZipArchive> archive = ZipArchive::from_file(std::move(file).value());
    EXPECT_TRUE(archive.ok());
    Result<ZipEntry> entry = archive->entry(index);
    EXPECT_TRUE(entry.ok());
    ReaderReading reading;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        Result<size_t> count = entry->reader.read(buffer.data(), buffer.size());
        if (!count) {
            reading.error = count.error_text();
            return reading;
        }
        if (*count == 0) return reading;
        reading.bytes.append(buffer.data(), *count);
    }
}

}  // namespace wf::test
