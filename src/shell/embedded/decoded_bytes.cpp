#include "shell/embedded/decoded_bytes.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace wf {
namespace {

// Rooms below this come cheaply from the allocator's own free lists.
constexpr size_t kSmallestKeptRoom = 64 * 1024;
// One kept room serves requests one after the other and keeps what stays allocated to the size
// of the largest file served (the start-up's memory counts too).
constexpr size_t kKeptRooms = 1;

struct Room {
    std::unique_ptr<uint8_t[]> storage;
    size_t capacity = 0;
};

class KeptRooms {
public:
    // Giving a room back never allocates (it runs in destructors).
    KeptRooms() { rooms_.reserve(kKeptRooms); }

    Room take(size_t size) {
        std::lock_guard lock(mutex_);
        // The smallest kept room that fits, so a small file leaves the largest room to the next
        // large one.
        auto best = rooms_.end();
        for (auto it = rooms_.begin(); it != rooms_.end(); ++it)
            if (it->capacity >= size && (best == rooms_.end() || it->capacity < best->capacity))
                best = it;
        if (best == rooms_.end()) return {};
        Room room = std::move(*best);
        rooms_.erase(best);
        return room;
    }

    void give_back(Room room) {
        std::lock_guard lock(mutex_);
        if (rooms_.size() < kKeptRooms) {
            rooms_.push_back(std::move(room));
            return;
        }
        // Full: keep the larger rooms, they are the costly ones to map again.
        auto smallest =
            std::min_element(rooms_.begin(), rooms_.end(),
                             [](const Room& a, const Room& b) { return a.capacity < b.capacity; });
        if (smallest->capacity < room.capacity) std::swap(*smallest, room);
    }

private:
    std::mutex mutex_;
    std::vector<Room> rooms_;
};

// Never destroyed: a response may still hold its room while the process ends.
KeptRooms& kept_rooms() {
    static KeptRooms* rooms = new KeptRooms;
    return *rooms;
}

}  // namespace

DecodedBytes DecodedBytes::with_size(size_t size) {
    DecodedBytes bytes;
    bytes.size_ = size;
    if (size >= kSmallestKeptRoom) {
        Room room = kept_rooms().take(size);
        if (room.storage) {
            bytes.storage_ = std::move(room.storage);
            bytes.capacity_ = room.capacity;
            return bytes;
        }
    }
    // Uninitialised: the decoder writes every byte.
    bytes.capacity_ = std::max<size_t>(size, 1);
    bytes.storage_.reset(new uint8_t[bytes.capacity_]);
    return bytes;
}

DecodedBytes::DecodedBytes(DecodedBytes&& other) noexcept
    : storage_(std::move(other.storage_)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

DecodedBytes& DecodedBytes::operator=(DecodedBytes&& other) noexcept {
    if (this != &other) {
        DecodedBytes released(std::move(*this));
        storage_ = std::move(other.storage_);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

DecodedBytes::~DecodedBytes() {
    if (storage_ && capacity_ >= kSmallestKeptRoom)
        kept_rooms().give_back(Room{std::move(storage_), capacity_});
}

bool DecodedBytes::operator==(const DecodedBytes& other) const {
    return size_ == other.size_ && (size_ == 0 || std::memcmp(data(), other.data(), size_) == 0);
}

}  // namespace wf
