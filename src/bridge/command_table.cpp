#include "bridge/command_table.h"

#include <stdexcept>

namespace wf {

void CommandTable::add(std::string_view name, CommandFn run) {
    for (const CommandSpec& spec : kCommandSpecs) {
        if (spec.name == name) {
            entries_[std::string(name)] = Entry{spec.mode, std::move(run)};
            return;
        }
    }
    throw std::logic_error("not one of the program's commands: " + std::string(name));
}

const CommandTable::Entry* CommandTable::find(std::string_view name) const {
    auto it = entries_.find(std::string(name));
    return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace wf
