/*
 * Carries engine options between two processes as one GVariant dictionary: the program packs them,
 * and the extension in the web process unpacks and sets them. Both sides must agree on the value
 * types, a boolean or a double.
 */
#include "shell/gtk/web_process/engine_options.h"

#include <jsc/jsc.h>

#include "common/glib/glib_ptr.h"

namespace wf {

GVariant* engine_options_data(const std::vector<EngineOption>& options) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
    for (const EngineOption& option : options) {
        GVariant* value = std::holds_alternative<bool>(option.value)
                              ? g_variant_new_boolean(std::get<bool>(option.value))
                              : g_variant_new_double(std::get<double>(option.value));
        g_variant_builder_add(&builder, "{sv}", option.name.c_str(), value);
    }
    // The builder's result is floating; sinking it gives the caller a reference to release.
    return g_variant_ref_sink(g_variant_builder_end(&builder));
}

std::vector<std::string> apply_engine_options(GVariant* data) {
    std::vector<std::string> refused;
    // Missing data or another type sets nothing and reports no refusals.
    if (!data || !g_variant_is_of_type(data, G_VARIANT_TYPE_VARDICT)) return refused;
    GVariantIter iter;
    g_variant_iter_init(&iter, data);
    const gchar* name = nullptr;
    GVariant* next = nullptr;
    // The name is borrowed from the dictionary, but each boxed value is a new reference, which the
    // loop must release.
    while (g_variant_iter_next(&iter, "{&sv}", &name, &next)) {
        const GVariantPtr value = GVariantPtr::adopt(next);
        bool taken = false;
        if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_BOOLEAN))
            taken = jsc_options_set_boolean(name, g_variant_get_boolean(value.get()));
        else if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_DOUBLE))
            taken = jsc_options_set_double(name, g_variant_get_double(value.get()));
        if (!taken) refused.emplace_back(name);
    }
    return refused;
}

}  // namespace wf
