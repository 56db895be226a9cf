#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include "common/glib/glib_ptr.h"
#include "shell/gtk/web_process/engine_options.h"

namespace wf {
namespace {

// What the program hands its web process is what that process's engine ends up with. The
// options are set in this test process's own engine, which runs no script.
TEST(EngineOptions, TheWebProcessSetsWhatTheProgramHandsOver) {
    const GVariantPtr data = GVariantPtr::adopt(engine_options_data({
        {"useGenerationalGC", false},
        {"heapGrowthMaxIncrease", 1.5},
    }));
    EXPECT_TRUE(apply_engine_options(data.get()).empty());
    gboolean generational = TRUE;
    ASSERT_TRUE(jsc_options_get_boolean("useGenerationalGC", &generational));
    EXPECT_FALSE(generational);
    double growth = 0;
    ASSERT_TRUE(jsc_options_get_double("heapGrowthMaxIncrease", &growth));
    EXPECT_DOUBLE_EQ(growth, 1.5);
}

TEST(EngineOptions, OptionsTheEngineDoesNotTakeAreNamed) {
    // A name the engine does not know, and a kind of value the program never hands over.
    const GVariantPtr data = GVariantPtr::adopt(g_variant_ref_sink(g_variant_new_parsed(
        "{'noSuchEngineOption': <true>, 'useConcurrentGC': <'yes'>, 'useConcurrentJIT': <true>}")));
    EXPECT_EQ(apply_engine_options(data.get()),
              (std::vector<std::string>{"noSuchEngineOption", "useConcurrentGC"}));
    EXPECT_TRUE(apply_engine_options(nullptr).empty());
}

}  // namespace
}  // namespace wf
