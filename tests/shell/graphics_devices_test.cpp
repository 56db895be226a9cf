#include <gtest/gtest.h>

#include <cstdlib>

#include "shell/gtk/graphics_devices.h"

namespace wf {
namespace {

constexpr const char* kMesaSoftware = "EGL_MESA_device_software EGL_EXT_device_drm_render_node";
constexpr const char* kGpu = "EGL_EXT_device_drm EGL_EXT_device_drm_render_node";

TEST(GraphicsDevices, OnlyMesasSoftwareDeviceMeansSoftwareOnly) {
    const std::pair<std::vector<std::string>, GraphicsDevices> cases[] = {
        {{}, GraphicsDevices::Unknown},
        {{kMesaSoftware}, GraphicsDevices::SoftwareOnly},
        {{kMesaSoftware, kMesaSoftware}, GraphicsDevices::SoftwareOnly},
        {{"EGL_EXT_device_drm_render_node EGL_MESA_device_software"},
         GraphicsDevices::SoftwareOnly},
        {{kMesaSoftware, kGpu}, GraphicsDevices::Hardware},
        {{kGpu}, GraphicsDevices::Hardware},
        // Only the whole extension name counts.
        {{"EGL_MESA_device_software_x"}, GraphicsDevices::Hardware},
        {{"XEGL_MESA_device_software"}, GraphicsDevices::Hardware},
    };
    for (const auto& [devices, expected] : cases) {
        std::string listed;
        for (const std::string& device : devices) listed += "[" + device + "]";
        EXPECT_EQ(classify_graphics_devices(devices), expected) << listed;
    }
}

TEST(GraphicsDevices, MesasSoftwareSwitchMakesEveryDeviceSoftware) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    EXPECT_EQ(detect_graphics_devices(), GraphicsDevices::SoftwareOnly);
    unsetenv("LIBGL_ALWAYS_SOFTWARE");
}

}  // namespace
}  // namespace wf
