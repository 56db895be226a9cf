/*
 * Checks how the machine is judged to have a GPU or only software drawing.
 * classify_graphics_devices works on the extension string of each device, software_drawing_forced
 * reads the value of Mesa's environment switch, and detect_graphics_devices brings the switch and
 * the real machine together.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "shell/gtk/graphics_devices.h"

namespace wf {
namespace {

// Both kinds list the render node extension, so only Mesa's own extension name can tell them
// apart.
constexpr const char* kMesaSoftware = "EGL_MESA_device_software EGL_EXT_device_drm_render_node";
constexpr const char* kGpu = "EGL_EXT_device_drm EGL_EXT_device_drm_render_node";

TEST(GraphicsDevices, OnlyMesasSoftwareDeviceMeansSoftwareOnly) {
    // An empty list says nothing about the machine and gives Unknown. One device without Mesa's
    // software extension is enough for Hardware, even next to a software device.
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

TEST(GraphicsDevices, MesasSoftwareSwitchIsReadByItsValue) {
    struct Case {
        const char* value;  // nullptr: unset
        bool forced;
    };
    // The accepted words are 1, true, yes, y and t, in the letter cases shown. The match covers
    // the whole value, so "1 " with its space and "truee" do not force, and neither do "on" or
    // "2".
    const Case cases[] = {
        {nullptr, false}, {"", false},   {"0", false},     {"1", true},  {"true", true},
        {"TRUE", true},   {"yes", true}, {"Y", true},      {"t", true},  {"false", false},
        {"False", false}, {"no", false}, {"n", false},     {"f", false}, {"2", false},
        {"on", false},    {"1 ", false}, {"truee", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(software_drawing_forced(c.value), c.forced) << (c.value ? c.value : "unset");
}

TEST(GraphicsDevices, MesasSoftwareSwitchMakesEveryDeviceSoftwareOnlyWhenItForces) {
    // The switch is cleared first so that the first detection reflects the machine itself; that
    // answer is the yardstick for the value "0".
    unsetenv("LIBGL_ALWAYS_SOFTWARE");
    const GraphicsDevices found = detect_graphics_devices();
    // Where the machine has a GPU, only this tells a switch set to "0" from one that forces.
    setenv("LIBGL_ALWAYS_SOFTWARE", "0", 1);
    EXPECT_EQ(detect_graphics_devices(), found);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    EXPECT_EQ(detect_graphics_devices(), GraphicsDevices::SoftwareOnly);
    // The environment belongs to the whole test process, so the switch must not stay set for tests
    // that run later.
    unsetenv("LIBGL_ALWAYS_SOFTWARE");
}

}  // namespace
}  // namespace wf
