#pragma once
// One folder's entries as read from the system, in its order, "." and ".." left out. The names
// share one block of text, so a listing costs a few allocations however many entries it holds.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace wf {

class DirectoryListing {
public:
    size_t size() const { return entries_.size(); }
    std::string_view name(size_t index) const {
        const Entry& entry = entries_[index];
        return std::string_view(names_).substr(entry.offset, entry.length);
    }
    unsigned char type(size_t index) const { return entries_[index].type; }  // dirent d_type

    void add(std::string_view name, unsigned char type);

private:
    struct Entry {
        uint32_t offset;
        uint32_t length;
        unsigned char type;
    };
    std::string names_;
    std::vector<Entry> entries_;
};

// Listings are shared between the walk and the threads that read manifests.
using FolderEntries = std::shared_ptr<const DirectoryListing>;

// Fails with the system's text when the folder cannot be opened; a read error part-way ends the
// listing with what was read.
Result<DirectoryListing> list_directory(const std::string& folder);

}  // namespace wf
