#include "library/archive/flagged_names.h"

#include <algorithm>

#include "common/utf8.h"
#include "library/archive/central_directory.h"

namespace wf {
namespace {

constexpr uint16_t kUtf8NameFlag = 0x0800;

}  // namespace

FlaggedNameRepairs find_invalid_flagged_names(const std::vector<CentralRecord>& directory) {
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
    return repairs;
}

}  // namespace wf
