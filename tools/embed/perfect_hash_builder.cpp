/*
 * Searches for a hash key and per-bucket displacement pairs that send n paths to n slots without a
 * collision. Each attempt hashes the paths into buckets, then places whole buckets, largest first,
 * into the slots still free. When a bucket fits nowhere, the attempt is dropped and the next key
 * is tried. The hash and slot functions come from the shell's own header, so the finished table
 * and the lookup must keep using the same ones.
 */
#include "perfect_hash_builder.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "shell/embedded/path_hash.h"

namespace embedded {
namespace {

using wf::embedded::HashParts;

bool try_key(const std::vector<std::string>& keys, uint64_t key, PerfectHash& result) {
    const uint64_t slot_count = keys.size();
    // Rounds up to one bucket per five keys: 10 keys give 2 buckets, 11 give 3.
    const uint64_t bucket_count = (keys.size() + 4) / 5;
    std::vector<HashParts> parts;
    std::vector<std::vector<uint32_t>> buckets(bucket_count);
    for (uint32_t i = 0; i < keys.size(); ++i) {
        parts.push_back(wf::embedded::split_hash(wf::embedded::path_hash(keys[i], key),
                                                 bucket_count, slot_count));
        buckets[parts.back().bucket].push_back(i);
    }
    std::vector<uint32_t> order(bucket_count);
    std::iota(order.begin(), order.end(), 0);
    // Large buckets need several free slots at once, so they go first while the table is emptiest.
    // The stable sort keeps equal sizes in index order, which makes the result repeatable.
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return buckets[a].size() > buckets[b].size(); });

    constexpr uint32_t kNoEntry = UINT32_MAX;
    std::vector<uint32_t> slots(slot_count, kNoEntry);
    std::vector<std::pair<uint32_t, uint32_t>> displacements(bucket_count, {0, 0});
    for (uint32_t bucket : order) {
        const auto& members = buckets[bucket];
        if (members.empty()) continue;
        bool placed = false;
        for (uint32_t d0 = 0; d0 < slot_count && !placed; ++d0) {
            for (uint32_t d1 = 0; d1 < slot_count && !placed; ++d1) {
                // Slots picked for this bucket are not in the table yet, so members are also
                // checked against each other. Nothing is written until all of them fit, which
                // leaves no half-placed bucket to undo.
                std::vector<uint64_t> chosen;
                bool free = true;
                for (uint32_t member : members) {
                    const uint64_t slot = wf::embedded::slot_of(parts[member], d0, d1, slot_count);
                    if (slots[slot] != kNoEntry ||
                        std::find(chosen.begin(), chosen.end(), slot) != chosen.end()) {
                        free = false;
                        break;
                    }
                    chosen.push_back(slot);
                }
                if (!free) continue;
                for (size_t i = 0; i < members.size(); ++i) slots[chosen[i]] = members[i];
                displacements[bucket] = {d0, d1};
                placed = true;
            }
        }
        if (!placed) return false;
    }
    // The result is filled in only after success, so a failed key leaves no trace in it. With as
    // many slots as keys, no slot is empty by now.
    result.key = key;
    result.displacements = std::move(displacements);
    result.slot_entries = std::move(slots);
    return true;
}

}  // namespace

PerfectHash build_perfect_hash(const std::vector<std::string>& keys) {
    PerfectHash result;
    if (keys.empty()) return result;
    // A fixed starting key keeps the generated table reproducible from build to build.
    for (uint64_t key = 0x5772656e666f6c64ULL, tries = 0; tries < 1000; ++key, ++tries)
        if (try_key(keys, key, result)) return result;
    // Duplicate paths end here: they hash alike under any key and so always claim the same slot.
    throw std::runtime_error("no perfect hash found for the embedded paths");
}

}  // namespace embedded
