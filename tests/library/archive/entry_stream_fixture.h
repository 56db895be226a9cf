#pragma once
// Streams the only entry of a test archive through an EntryStream, as an extraction thread does.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>

#include "library/archive/entry_stream.h"
#include "library/archive/extract_zip.h"
#include "library/zip_fixture/zip_fixture.h"
#include "support/temp_folder.h"

namespace wf::test {

inline std::string random_bytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string data(size, '\0');
    for (size_t i = 0; i < size; i += 4) {
        const uint32_t word = random();
        data.replace(i, std::min<size_t>(4, size - i), reinterpret_cast<const char*>(&word),
                     std::min<size_t>(4, size - i));
    }
    return data;
}

inline std::string mesh_text(size_t size) {
    std::mt19937 random(11);
    std::string text;
    while (text.size() < size)
        text += "v " + std::to_string(random() % 1000) + " " + std::to_string(random() % 1000) +
                " 0." + std::to_string(random() % 100) + "\n";
    text.resize(size);
    return text;
}

class EntryStreamTest : public ::testing::Test {
protected:
    struct Streamed {
        bool written = false;
        std::string bytes;
        std::string refusal;  // the reader's text when the road refused the entry
    };
    // Streams the only entry of an archive holding `entry` into a fresh file.
    Streamed stream_entry(const ZipFixtureEntry& entry) {
        write_file(archive_path_, build_zip({entry}));
        Result<FileDescriptor> file = open_archive_file(archive_path_);
        if (!file) throw std::runtime_error(file.error_text());
        Result<ZipArchive> archive = ZipArchive::from_file(std::move(file).value());
        if (!archive) throw std::runtime_error(archive.error_text());
        Result<ZipEntry> zip_entry = archive->entry(0);
        if (!zip_entry) throw std::runtime_error(zip_entry.error_text());
        ZipEntryData data = zip_entry->data;
        data.data_offset = archive->data_span(0, data).value().data_begin;
        FileDescriptor out(
            ::open(output_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (!out.valid()) throw std::runtime_error("open output");
        Result<bool> written = stream_.write(archive->file(), data, out.get());
        return {written && *written, read_file(output_path_),
                written ? std::string() : written.error_text()};
    }

    TempFolder temp_;
    std::string archive_path_ = temp_ / "asset.zip";
    std::string output_path_ = temp_ / "out.bin";
    EntryStream stream_;  // one for every case, as a thread keeps it from entry to entry
};

}  // namespace wf::test
