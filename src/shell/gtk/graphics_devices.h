#pragma once
// How the web view draws, decided once at start from the graphics devices the machine reports.
//
// WebKit composites the page with OpenGL. On a GPU that is fast; where the only OpenGL is Mesa's
// software rasteriser (no GPU: a virtual machine, a remote desktop, Xvfb) its composited frames
// reach the window seconds late or only after an input event, so a dialog the page has shown
// stays invisible. There the web view draws without compositing, which paints at once.

#include <string>
#include <vector>

namespace wf {

enum class GraphicsDevices { Hardware, SoftwareOnly, Unknown };

// From the EGL extension string of each device the driver lists: any device that is not Mesa's
// software one counts as hardware; none listed tells nothing.
GraphicsDevices classify_graphics_devices(const std::vector<std::string>& device_extensions);

// Whether LIBGL_ALWAYS_SOFTWARE, with this value (nullptr when unset), makes Mesa draw in
// software. Read as Mesa reads it: "1", "y", "yes", "t" and "true" (any case) force it; "0", "n",
// "no", "f" and "false" do not, and neither does any other value.
bool software_drawing_forced(const char* libgl_always_software);

// Asks EGL for the machine's devices; a forcing LIBGL_ALWAYS_SOFTWARE makes every device software.
GraphicsDevices detect_graphics_devices();

}  // namespace wf
