#include "library/archive/zip_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "common/os_error.h"
#include "common/utf8.h"
#include "library/archive/bzip2/bzip2_stream_decoder.h"
#include "library/archive/central_directory.h"
#include "library/archive/deflate/raw_inflater.h"
#include "library/archive/pread_source.h"
#include "library/archive/read_at.h"
#include "library/archive/zstd/zstd_feed.h"

namespace wf {

std::string reader_error_text(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

namespace {

std::string reader_error_text(zip_error_t* error) {
    return zip_error_strerror(error);
}

bool is_supported_method(zip_uint16_t method) {
    return method == ZIP_CM_STORE || method == ZIP_CM_DEFLATE || method == ZIP_CM_BZIP2 ||
           method == kMethodZstandard;
}

struct CloseZipFile {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ZipFilePtr = std::unique_ptr<zip_file_t, CloseZipFile>;

struct FreeZstdStream {
    void operator()(ZSTD_DStream* stream) const { ZSTD_freeDStream(stream); }
};

// Whether libzip lists the directory read apart: the offsets and names of the one must never be
// used for the entries of the other.
bool lists_the_same_entries(zip_t* archive, const std::vector<CentralRecord>& directory) {
    if (zip_get_num_entries(archive, 0) != static_cast<zip_int64_t>(directory.size())) return false;
    constexpr uint32_t kInZip64Field = 0xFFFFFFFF;
    for (uint64_t index = 0; index < directory.size(); ++index) {
        const CentralRecord& record = directory[index];
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, index, 0, &stat) != 0) return false;
        if ((stat.valid & ZIP_STAT_CRC) && stat.crc != record.crc) return false;
        if ((stat.valid & ZIP_STAT_COMP_SIZE) && record.compressed_size != kInZip64Field &&
            stat.comp_size != record.compressed_size)
            return false;
        if ((stat.valid & ZIP_STAT_SIZE) && record.size != kInZip64Field &&
            stat.size != record.size)
            return false;
    }
    return true;
}

}  // namespace

Result<FileDescriptor> open_archive_file(const std::string& path) {
    WF_TRY(check_system_path(path));
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) return make_error(last_os_error_text());
    // open() succeeds on a folder; reading it would not.
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return make_error(last_os_error_text());
    if (S_ISDIR(info.st_mode)) return make_error(os_error_text(EISDIR));
    return file;
}

// One entry's data: libzip's own reading (stored), or the raw bytes through zlib (deflate),
// libbz2 (bzip2) or Zstandard.
struct ZipEntryReader::State {
    ZipFilePtr file;
    // Deflate only: libzip's own inflate takes a stream cut short for whole when the bytes it
    // gave match the CRC-32 and size; zlib's verdict is the one every deflate road gives.
    RawInflater deflate;
    z_stream* inflating = nullptr;
    bool stream_ended = false;
    bool corrupt = false;  // reported once the bytes decoded before the fault are handed out
    // Zstandard only:
    std::unique_ptr<ZSTD_DStream, FreeZstdStream> zstd;
    ZstdFeed feed;
    std::vector<char> input;
    ZSTD_inBuffer input_view{nullptr, 0, 0};
    bool input_ended = false;
    bool frame_open = true;  // no frame at all is no stream end
    // bzip2 only:
    std::unique_ptr<Bzip2StreamDecoder> bzip2;
    std::string_view bzip2_input;
    // Every decoded method:
    uLong crc = crc32(0, nullptr, 0);
    uint32_t expected_crc = 0;
    // Every method stops at the declared size: data longer (or shorter) than declared is an
    // error, and what lies beyond is never handed out.
    bool size_known = false;
    uint64_t expected_size = 0;
    uint64_t produced = 0;

    Result<size_t> read_libzip(char* buffer, size_t capacity) {
        const zip_int64_t count = zip_fread(file.get(), buffer, capacity);
        if (count < 0) return make_error(reader_error_text(zip_file_get_error(file.get())));
        return static_cast<size_t>(count);
    }

    Result<size_t> read_deflate(char* buffer, size_t capacity) {
        z_stream& z = *inflating;
        while (!corrupt && !stream_ended) {
            if (z.avail_in == 0 && !input_ended) {
                const zip_int64_t count = zip_fread(file.get(), input.data(), input.size());
                if (count < 0) return make_error(reader_error_text(zip_file_get_error(file.get())));
                z.next_in = reinterpret_cast<Bytef*>(input.data());
                z.avail_in = static_cast<uInt>(count);
                input_ended = count == 0;
            }
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = static_cast<uInt>(capacity);
            const int result = ::inflate(&z, Z_NO_FLUSH);
            if (result == Z_MEM_ERROR) return make_error(reader_error_text(ZIP_ER_MEMORY));
            stream_ended = result == Z_STREAM_END;
            // Bytes after the stream's end are not read; an end cut off is corrupt data.
            corrupt = (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) ||
                      (!stream_ended && input_ended && z.avail_in == 0 && z.avail_out != 0);
            const size_t produced = capacity - z.avail_out;
            if (produced > 0) {
                crc =
                    crc32(crc, reinterpret_cast<const Bytef*>(buffer), static_cast<uInt>(produced));
                return produced;
            }
        }
        if (corrupt) return make_error(inflate_refusal_text());
        if (crc != expected_crc) return make_error(reader_error_text(ZIP_ER_CRC));
        return size_t{0};
    }

    Result<size_t> read_zstd(char* buffer, size_t capacity) {
        for (;;) {
            if (input_view.pos == input_view.size && !input_ended) {
                const zip_int64_t count = zip_fread(file.get(), input.data(), input.size());
                if (count < 0) return make_error(reader_error_text(zip_file_get_error(file.get())));
                input_view = ZSTD_inBuffer{input.data(), static_cast<size_t>(count), 0};
                input_ended = count == 0;
            }
            ZSTD_outBuffer output{buffer, capacity, 0};
            const size_t consumed_before = input_view.pos;
            const size_t result = feed.decompress(zstd.get(), output, input_view);
            if (ZSTD_isError(result)) return make_error(reader_error_text(ZIP_ER_COMPRESSED_DATA));
            // A call that moved nothing (past the end of the last frame) says nothing new.
            if (output.pos > 0 || input_view.pos != consumed_before) frame_open = result != 0;
            if (output.pos > 0) {
                crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer),
                            static_cast<uInt>(output.pos));
                return output.pos;
            }
            if (input_ended && input_view.pos == input_view.size) break;
        }
        // A frame cut short leaves the decoder waiting for more.
        if (frame_open) return make_error(reader_error_text(ZIP_ER_COMPRESSED_DATA));
        if (crc != expected_crc) return make_error(reader_error_text(ZIP_ER_CRC));
        return size_t{0};
    }

    Result<size_t> read_bzip2(char* buffer, size_t capacity) {
        while (!bzip2->ended()) {
            if (bzip2_input.empty() && !input_ended) {
                const zip_int64_t count = zip_fread(file.get(), input.data(), input.size());
                if (count < 0) return make_error(reader_error_text(zip_file_get_error(file.get())));
                bzip2_input = std::string_view(input.data(), static_cast<size_t>(count));
                input_ended = count == 0;
            }
            Result<size_t> count = bzip2->decode(bzip2_input, buffer, capacity);
            if (!count) return count.error();
            if (*count > 0) {
                crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer), static_cast<uInt>(*count));
                return count;
            }
            // Stored bytes that run out before the stream's end: the stream was cut short.
            if (!bzip2->ended() && bzip2_input.empty() && input_ended)
                return make_error(reader_error_text(ZIP_ER_COMPRESSED_DATA));
        }
        if (crc != expected_crc) return make_error(reader_error_text(ZIP_ER_CRC));
        return size_t{0};
    }
};

ZipEntryReader::ZipEntryReader(std::unique_ptr<State> state) : state_(std::move(state)) {}
ZipEntryReader::ZipEntryReader(ZipEntryReader&&) noexcept = default;
ZipEntryReader& ZipEntryReader::operator=(ZipEntryReader&&) noexcept = default;
ZipEntryReader::~ZipEntryReader() = default;

Result<size_t> ZipEntryReader::read(char* buffer, size_t capacity) {
    // zip_fread and crc32 take narrower counts than size_t.
    capacity = std::min<size_t>(capacity, 1u << 30);
    State& state = *state_;
    if (state.size_known) {
        // At the declared end one byte more is asked for: any shows data longer than declared.
        const uint64_t left = state.expected_size - state.produced;
        capacity = static_cast<size_t>(std::min<uint64_t>(capacity, left == 0 ? 1 : left));
    }
    Result<size_t> count = state.zstd        ? state.read_zstd(buffer, capacity)
                           : state.bzip2     ? state.read_bzip2(buffer, capacity)
                           : state.inflating ? state.read_deflate(buffer, capacity)
                                             : state.read_libzip(buffer, capacity);
    if (!count || !state.size_known) return count;
    const bool longer = *count > 0 && state.produced == state.expected_size;
    const bool shorter = *count == 0 && state.produced != state.expected_size;
    if (longer || shorter) return make_error(reader_error_text(ZIP_ER_INCONS));
    state.produced += *count;
    return count;
}

Result<ZipArchive> ZipArchive::from_file(FileDescriptor file) {
    // libzip takes an empty file for a new, empty archive; as a download it is simply not a ZIP.
    struct stat info {};
    if (::fstat(file.get(), &info) == 0 && info.st_size == 0)
        return make_error(reader_error_text(ZIP_ER_NOZIP));

    const int fd = file.get();
    Result<std::vector<CentralRecord>> directory =
        read_central_directory(fd, static_cast<uint64_t>(info.st_size));
    if (!directory) return directory.error();
    std::vector<std::optional<uint64_t>> local_header_offsets;
    for (const CentralRecord& record : *directory)
        local_header_offsets.push_back(record.local_header_offset);
    Result<zip_source_t*> source = make_pread_source(std::move(file));
    if (!source) return source.error();
    zip_error_t error;
    zip_error_init(&error);
    zip_t* archive = zip_open_from_source(*source, ZIP_RDONLY, &error);
    if (archive == nullptr) {
        zip_source_free(*source);  // closes the file
        std::string text = reader_error_text(&error);
        zip_error_fini(&error);
        return make_error(std::move(text));
    }
    zip_error_fini(&error);
    ZipArchive opened(archive, fd, std::move(local_header_offsets));
    if (!lists_the_same_entries(archive, *directory))
        return make_error(reader_error_text(ZIP_ER_INCONS));
    return opened;
}

uint64_t ZipArchive::entry_count() const {
    const zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
    return count < 0 ? 0 : static_cast<uint64_t>(count);
}

Result<ZipEntry> ZipArchive::entry(uint64_t index) {
    zip_t* archive = archive_.get();
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0)
        return make_error(reader_error_text(zip_get_error(archive)));
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        return make_error(reader_error_text(ZIP_ER_NOPASSWD));
    if (!(stat.valid & ZIP_STAT_COMP_METHOD) || !is_supported_method(stat.comp_method))
        return make_error(reader_error_text(ZIP_ER_COMPNOTSUPP));

    // Names follow the standard: UTF-8 when flagged so, code page 437 otherwise. libzip refuses
    // the archive at open for a flagged name that is not UTF-8 in form, but reads overlongs,
    // surrogates and values past U+10FFFF; those get U+FFFD like any other ill-formed bytes.
    const char* name = zip_get_name(archive, index, ZIP_FL_ENC_STRICT);
    if (name == nullptr) return make_error(reader_error_text(zip_get_error(archive)));

    auto state = std::make_unique<ZipEntryReader::State>();
    const bool zstd = stat.comp_method == kMethodZstandard;
    const bool bzip2 = stat.comp_method == ZIP_CM_BZIP2;
    const bool deflate = stat.comp_method == ZIP_CM_DEFLATE;
    // Opening reads and checks the entry's local header.
    state->file.reset(
        zip_fopen_index(archive, index, zstd || bzip2 || deflate ? ZIP_FL_COMPRESSED : 0));
    if (!state->file) return make_error(reader_error_text(zip_get_error(archive)));
    if (deflate) {
        state->inflating = state->deflate.start();
        if (!state->inflating) return make_error(reader_error_text(ZIP_ER_MEMORY));
        state->input.resize(64 * 1024);
        state->expected_crc = stat.crc;
    }
    if (zstd) {
        state->zstd.reset(ZSTD_createDStream());
        if (!state->zstd) return make_error(reader_error_text(ZIP_ER_MEMORY));
        ZSTD_initDStream(state->zstd.get());
        state->input.resize(ZSTD_DStreamInSize());
        state->expected_crc = stat.crc;
    }
    if (bzip2) {
        state->bzip2 = std::make_unique<Bzip2StreamDecoder>();
        state->input.resize(Bzip2StreamDecoder::kInputChunk);
        state->expected_crc = stat.crc;
    }
    ZipEntryData data{stat.comp_method, stat.crc, stat.size, stat.comp_size, 0};
    constexpr zip_uint64_t kSizes = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC;
    // Unknown sizes are too large to hold: such an entry is only ever streamed.
    if ((stat.valid & kSizes) != kSizes) data.size = data.compressed_size = UINT64_MAX;
    state->size_known = (stat.valid & ZIP_STAT_SIZE) != 0;
    state->expected_size = stat.size;
    return ZipEntry{to_valid_utf8(name), data, ZipEntryReader(std::move(state))};
}

bool ZipArchive::read_stored_bytes(uint64_t index, const ZipEntryData& data, char* buffer) {
    if (data.data_offset != 0)
        return read_at(file_, buffer, data.compressed_size, data.data_offset);
    // The stored bytes as they are: the local header is read and skipped, nothing decoded.
    const ZipFilePtr file(zip_fopen_index(archive_.get(), index, ZIP_FL_COMPRESSED));
    if (!file) return false;
    uint64_t done = 0;
    while (done < data.compressed_size) {
        const zip_int64_t count = zip_fread(file.get(), buffer + done, data.compressed_size - done);
        if (count <= 0) return false;
        done += static_cast<uint64_t>(count);
    }
    return true;
}

std::optional<DataSpan> ZipArchive::data_span(uint64_t index, const ZipEntryData& data) const {
    if (index >= local_header_offsets_.size() || !local_header_offsets_[index]) return std::nullopt;
    const uint64_t begin = *local_header_offsets_[index];
    const std::optional<uint64_t> header = local_header_length(file_, begin);
    if (!header) return std::nullopt;
    // Saturating: the sizes are the archive's claims.
    const uint64_t length =
        data.compressed_size > UINT64_MAX - *header ? UINT64_MAX : *header + data.compressed_size;
    return DataSpan{begin, length > UINT64_MAX - begin ? UINT64_MAX : begin + length,
                    begin + *header};
}

}  // namespace wf
