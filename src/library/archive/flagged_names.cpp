#include "library/archive/flagged_names.h"

#include <algorithm>

#include "common/utf8.h"
#include "library/archive/central_directory.h"

namespace wf {
namespace {

constexpr uint16_t kUtf8NameFlag = 0x0800;
constexpr uint32_t kInZip64Field = 0xFFFFFFFF;

// Whether any of the (sorted) bytes lies in an entry's stored data: libzip would read the cleared
// bit there, while the roads that read the file themselves would not.
bool lies_in_stored_data(int fd, const std::vector<CentralRecord>& directory,
                         const std::vector<uint64_t>& bytes) {
    for (const CentralRecord& record : directory) {
        if (!record.local_header_offset) continue;
        const std::optional<uint64_t> header = local_header_length(fd, *record.local_header_offset);
        if (!header) continue;  // never extracted
        const uint64_t begin = *record.local_header_offset + *header;
        // A size in the zip64 field is not read here: it may reach anywhere.
        const uint64_t end =
            record.compressed_size == kInZip64Field ? UINT64_MAX : begin + record.compressed_size;
        const auto first = std::lower_bound(bytes.begin(), bytes.end(), begin);
        if (first != bytes.end() && *first < end) return true;
    }
    return false;
}

}  // namespace

FlaggedNameRepairs find_invalid_flagged_names(int fd, const std::vector<CentralRecord>& directory) {
    FlaggedNameRepairs repairs;
    for (uint64_t index = 0; index < directory.size(); ++index) {
        const CentralRecord& record = directory[index];
        if ((record.flags & kUtf8NameFlag) && !is_valid_utf8(record.name)) {
            // Without its local header the entry stays as it is, and libzip refuses it.
            if (!record.local_header_offset) return {};
            // The flag's high byte: offset 9 in the central header, 7 in the local one.
            repairs.cleared_flag_bytes.push_back(record.record_offset + 9);
            repairs.cleared_flag_bytes.push_back(*record.local_header_offset + 7);
            repairs.entries.insert(index);
        }
    }
    std::sort(repairs.cleared_flag_bytes.begin(), repairs.cleared_flag_bytes.end());
    // Such an archive's entries overlap, which the extraction refuses anyway.
    if (lies_in_stored_data(fd, directory, repairs.cleared_flag_bytes)) return {};
    return repairs;
}

}  // namespace wf
