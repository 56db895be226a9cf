#pragma once
// Room reserved on a disk for a file still being written, counted with every other such
// reservation of this process on that disk: a new one is granted only while all of them, unfilled
// parts only, stay within half of the room that would be free without them. So neither one
// declared length nor many downloads at once can fill the disk.

#include <cstdint>
#include <memory>
#include <optional>

namespace wf {

class DiskReservation {
public:
    // Reserves `size` bytes for the open file `fd`, from its start, without changing its length.
    // Only a hint: nothing when the rule refuses or the disk cannot reserve.
    static std::optional<DiskReservation> reserve(int fd, uint64_t size);

    DiskReservation(DiskReservation&&) noexcept;
    DiskReservation& operator=(DiskReservation&&) noexcept;
    // The unfilled part stops counting; giving its blocks back is the file owner's business.
    ~DiskReservation();

    uint64_t size() const;
    // The file now holds `length` bytes from its start; that much of the reservation is in use.
    void filled_to(uint64_t length);

    struct Claim;

private:
    explicit DiskReservation(std::unique_ptr<Claim> claim);
    std::unique_ptr<Claim> claim_;
};

}  // namespace wf
