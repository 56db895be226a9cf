/*
 * Keeps each command's run mode and function under its name, and hands out pointers into its own
 * map, which are valid only while the table lives.
 */
#include "bridge/command_table.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace wf {

void CommandTable::add(std::string_view name, RunMode mode, CommandFn run) {
    if (std::ranges::find(kCommandNames, name) == std::end(kCommandNames))
        throw std::logic_error("not one of the program's commands: " + std::string(name));
    // A second add under the same name replaces the first.
    entries_[std::string(name)] = Entry{mode, std::move(run)};
}

const CommandTable::Entry* CommandTable::find(std::string_view name) const {
    auto it = entries_.find(std::string(name));
    return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace wf
