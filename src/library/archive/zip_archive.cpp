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
#include "library/archive/central_directory.h"
#include "library/archive/flagged_names.h"
#include "library/archive/pread_source.h"
#include "library/archive/read_at.h"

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

// One entry's data: libzip's own decompression, or the raw bytes through Zstandard.
struct ZipEntryReader::State {
    ZipFilePtr file;
    // Zstandard only:
    std::unique_ptr<ZSTD_DStream, FreeZstdStream> zstd;
    std::vector<char> input;
    ZSTD_inBuffer input_view{nullptr, 0, 0};
    bool input_ended = false;
    bool frame_open = false;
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
            const size_t result = ZSTD_decompressStream(zstd.get(), &output, &input_view);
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
    Result<size_t> count =
        state.zstd ? state.read_zstd(buffer, capacity) : state.read_libzip(buffer, capacity);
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
    FlaggedNameRepairs repairs = find_invalid_flagged_names(fd, *directory);
    std::vector<std::optional<uint64_t>> local_header_offsets;
    for (const CentralRecord& record : *directory)
        local_header_offsets.push_back(record.local_header_offset);
    Result<zip_source_t*> source =
        make_pread_source(std::move(file), std::move(repairs.cleared_flag_bytes));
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
    ZipArchive opened(archive, fd, std::move(repairs.entries), std::move(local_header_offsets));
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

    // Names follow the standard: UTF-8 when flagged so, code page 437 otherwise.
    const bool raw_name = raw_name_entries_.count(index) > 0;
    const char* name = zip_get_name(archive, index, raw_name ? ZIP_FL_ENC_RAW : ZIP_FL_ENC_STRICT);
    if (name == nullptr) return make_error(reader_error_text(zip_get_error(archive)));

    auto state = std::make_unique<ZipEntryReader::State>();
    const bool zstd = stat.comp_method == kMethodZstandard;
    // Opening reads and checks the entry's local header.
    state->file.reset(zip_fopen_index(archive, index, zstd ? ZIP_FL_COMPRESSED : 0));
    if (!state->file) return make_error(reader_error_text(zip_get_error(archive)));
    if (zstd) {
        state->zstd.reset(ZSTD_createDStream());
        if (!state->zstd) return make_error(reader_error_text(ZIP_ER_MEMORY));
        ZSTD_initDStream(state->zstd.get());
        state->input.resize(ZSTD_DStreamInSize());
        state->expected_crc = stat.crc;
    }
    ZipEntryData data{stat.comp_method, stat.crc, stat.size, stat.comp_size, 0};
    constexpr zip_uint64_t kSizes = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC;
    // Unknown sizes are too large to hold: such an entry is only ever streamed.
    if ((stat.valid & kSizes) != kSizes) data.size = data.compressed_size = UINT64_MAX;
    state->size_known = (stat.valid & ZIP_STAT_SIZE) != 0;
    state->expected_size = stat.size;
    return ZipEntry{raw_name ? to_valid_utf8(name) : std::string(name), data,
                    ZipEntryReader(std::move(state))};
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
