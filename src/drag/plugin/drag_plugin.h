#pragma once
// The `drag` plug-in: plugin:drag|start_drag drags files out of the window through a
// DragBackend, posts the one DragResult message on the page's channel, then resolves with null;
// a drag that could not be done rejects with the error's text and posts nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/result.h"
#include "drag/drag_backend.h"
#include "shell/plugin.h"

namespace wf::drag {

// Posts one message, given as compact JSON text (its keys stay in the order written), to the
// page's channel `channel_id`.
using ChannelPoster = std::function<Status(uint64_t channel_id, const std::string& message)>;

std::unique_ptr<Plugin> make_drag_plugin(std::shared_ptr<DragBackend> backend, ChannelPoster post);

}  // namespace wf::drag
