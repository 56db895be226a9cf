#pragma once
// The keyed hash behind the embedded-file table's perfect hash. Shared by the build-time packer
// (tools/embed), which searches the displacements, and the lookup at run time: both must agree
// byte for byte.

#include <cstdint>
#include <string_view>

namespace wf::embedded {

inline uint64_t mix64(uint64_t value) {
    value += 0x9e3779b97f4a7c15ULL;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

inline uint64_t path_hash(std::string_view path, uint64_t key) {
    uint64_t hash = 0xcbf29ce484222325ULL ^ key;
    for (unsigned char byte : path) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    }
    return mix64(hash ^ key);
}

// Hash-and-displace: the bucket picks a displacement pair (d0, d1); the slot is
// (f1 + d0 * f2 + d1) mod slot_count. f2 is never 0, so distinct d0 values spread the bucket.
struct HashParts {
    uint64_t bucket;
    uint64_t f1;
    uint64_t f2;
};

inline HashParts split_hash(uint64_t hash, uint64_t bucket_count, uint64_t slot_count) {
    const uint64_t second = mix64(hash);
    return {(hash >> 32) % bucket_count, hash % slot_count,
            slot_count > 1 ? 1 + second % (slot_count - 1) : 0};
}

inline uint64_t slot_of(const HashParts& parts, uint32_t d0, uint32_t d1, uint64_t slot_count) {
    return (parts.f1 + static_cast<uint64_t>(d0) * parts.f2 + d1) % slot_count;
}

}  // namespace wf::embedded
