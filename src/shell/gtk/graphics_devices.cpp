/*
 * Sorts the machine's OpenGL drawing into hardware, software-only or unknown.
 * detect_graphics_devices lets a forcing environment value decide first, then asks EGL for its
 * devices, collects one extension string per device and hands the list to
 * classify_graphics_devices. A missing extension, entry point or device list ends in Unknown
 * rather than in an error.
 */
#include "shell/gtk/graphics_devices.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cctype>
#include <cstdlib>
#include <string_view>

namespace wf {
namespace {

// Matches whole words in a space-separated list, since one extension name can begin another.
// Looking for EGL_EXT_device_query in "EGL_EXT_device_query_name EGL_EXT_device_query", the hit at
// 0 ends at 20 before '_' and is passed over; the one at 26 ends with the string and counts.
bool lists_extension(std::string_view extensions, std::string_view name) {
    size_t at = 0;
    while ((at = extensions.find(name, at)) != std::string_view::npos) {
        const size_t end = at + name.size();
        const bool starts_word = at == 0 || extensions[at - 1] == ' ';
        const bool ends_word = end == extensions.size() || extensions[end] == ' ';
        if (starts_word && ends_word) return true;
        at = end;
    }
    return false;
}

// Folds `text` alone, so `lowercase` must already be in lower case. The cast keeps bytes above 127
// from reaching tolower as negative values, which is undefined.
bool equals_ignoring_case(std::string_view text, std::string_view lowercase) {
    if (text.size() != lowercase.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != lowercase[i]) return false;
    return true;
}

}  // namespace

bool software_drawing_forced(const char* libgl_always_software) {
    if (!libgl_always_software) return false;
    const std::string_view value = libgl_always_software;
    // Mesa's words for "on"; what it does not recognise leaves its default, which is off.
    for (std::string_view on : {"1", "y", "yes", "t", "true"})
        if (equals_ignoring_case(value, on)) return true;
    return false;
}

GraphicsDevices classify_graphics_devices(const std::vector<std::string>& device_extensions) {
    if (device_extensions.empty()) return GraphicsDevices::Unknown;
    for (const std::string& extensions : device_extensions)
        if (!lists_extension(extensions, "EGL_MESA_device_software"))
            return GraphicsDevices::Hardware;
    return GraphicsDevices::SoftwareOnly;
}

GraphicsDevices detect_graphics_devices() {
    if (software_drawing_forced(std::getenv("LIBGL_ALWAYS_SOFTWARE")))
        return GraphicsDevices::SoftwareOnly;
    // Device enumeration needs no display and no context: cheap at start, and blind to nothing
    // the web process could use.
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!client || !lists_extension(client, "EGL_EXT_device_enumeration") ||
        !lists_extension(client, "EGL_EXT_device_query"))
        return GraphicsDevices::Unknown;
    auto query_devices =
        reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
    auto query_string = reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(
        eglGetProcAddress("eglQueryDeviceStringEXT"));
    if (!query_devices || !query_string) return GraphicsDevices::Unknown;
    EGLint count = 0;
    if (!query_devices(0, nullptr, &count) || count <= 0) return GraphicsDevices::Unknown;
    std::vector<EGLDeviceEXT> devices(static_cast<size_t>(count));
    // This call writes back how many devices it filled in, so the loop below follows that count,
    // not the vector's size.
    if (!query_devices(count, devices.data(), &count)) return GraphicsDevices::Unknown;
    std::vector<std::string> extensions;
    for (EGLint i = 0; i < count; ++i) {
        const char* listed = query_string(devices[static_cast<size_t>(i)], EGL_EXTENSIONS);
        // A device without a string still gets an entry; lacking the software extension, it makes
        // the answer Hardware.
        extensions.emplace_back(listed ? listed : "");
    }
    return classify_graphics_devices(extensions);
}

}  // namespace wf
