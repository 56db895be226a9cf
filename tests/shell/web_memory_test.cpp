#include <gtest/gtest.h>

#include "shell/gtk/web_memory.h"

namespace wf {
namespace {

// WebKit's own defaults: a budget of the machine's memory up to 3 GB, caches let go at a third.
constexpr unsigned kWebKitDefaultLimitMb = 3072;
constexpr double kWebKitDefaultConservative = 0.33;

WebMemoryPolicy with_pressure(unsigned limit_mb, double conservative, double strict,
                              double poll_s) {
    WebMemoryPolicy policy = application_view_memory_policy();
    policy.memory_limit_mb = limit_mb;
    policy.conservative_threshold = conservative;
    policy.strict_threshold = strict;
    policy.poll_interval_s = poll_s;
    return policy;
}

TEST(WebMemory, ThePressureSettingsHoldThePolicysValues) {
    const WebMemoryPolicy cases[] = {
        application_view_memory_policy(),
        // Both thresholds above WebKit's default strict one (0.5).
        with_pressure(2048, 0.6, 0.9, 10),
        // Both below its default conservative one (0.33).
        with_pressure(512, 0.2, 0.3, 1),
    };
    for (const WebMemoryPolicy& policy : cases) {
        const MemoryPressureSettingsPtr settings = memory_pressure_settings(policy);
        SCOPED_TRACE(std::to_string(policy.memory_limit_mb) + " MB, " +
                     std::to_string(policy.conservative_threshold) + " / " +
                     std::to_string(policy.strict_threshold));
        EXPECT_EQ(webkit_memory_pressure_settings_get_memory_limit(settings.get()),
                  policy.memory_limit_mb);
        EXPECT_DOUBLE_EQ(webkit_memory_pressure_settings_get_conservative_threshold(settings.get()),
                         policy.conservative_threshold);
        EXPECT_DOUBLE_EQ(webkit_memory_pressure_settings_get_strict_threshold(settings.get()),
                         policy.strict_threshold);
        EXPECT_DOUBLE_EQ(webkit_memory_pressure_settings_get_poll_interval(settings.get()),
                         policy.poll_interval_s);
        // Never killed for its memory: a long session's view must not vanish.
        EXPECT_DOUBLE_EQ(webkit_memory_pressure_settings_get_kill_threshold(settings.get()), 0);
    }
}

// The context and the view's settings need a display; the real window applies them
// (bench/soak-window).
TEST(WebMemory, TheApplicationsViewKeepsNoBrowserCaches) {
    const WebMemoryPolicy policy = application_view_memory_policy();
    EXPECT_NE(policy.cache_model, WEBKIT_CACHE_MODEL_WEB_BROWSER);
    EXPECT_FALSE(policy.page_cache);
    EXPECT_LT(policy.memory_limit_mb * policy.conservative_threshold,
              kWebKitDefaultLimitMb * kWebKitDefaultConservative);
}

}  // namespace
}  // namespace wf
