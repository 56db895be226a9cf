#pragma once
// The arguments of plugin:drag|start_drag, read with the bridge's error texts:
//   item     a list of path texts, or a data item {data, types}
//   image    the path of an image file, or its encoded bytes as a list of numbers
//   options  optional; its optional `mode` is "copy" (the default) or "move"
//   onEvent  the page's channel, sent as "__CHANNEL__:<id>"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/command_args.h"
#include "common/result.h"
#include "drag/drag_types.h"
#include "shell/plugins/command_plugin.h"

namespace wf::drag {

struct StartDragArgs {
    DragItem item;
    DragImage image;
    DragMode mode = DragMode::Copy;
    uint64_t channel_id = 0;
};

// `command` names the command in the error texts ("start_drag").
Result<StartDragArgs> read_start_drag_args(const std::string& command, const ArgsPayload& payload);

using wf::parse_channel_reference;

}  // namespace wf::drag
