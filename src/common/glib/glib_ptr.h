#pragma once
// Tiny owners for GLib/GObject handles: each releases its handle exactly once.

#include <glib-object.h>

#include "common/unique_handle.h"

namespace wf {
namespace glib_detail {

struct GObjectRefs {
    static void ref(gpointer object) { g_object_ref(object); }
    void operator()(gpointer object) const { g_object_unref(object); }
};

struct GVariantRefs {
    static void ref(GVariant* value) { g_variant_ref(value); }
    void operator()(GVariant* value) const { g_variant_unref(value); }
};

struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};

struct GFree {
    void operator()(gpointer memory) const { g_free(memory); }
};

// Owns one reference of a reference-counted GLib object; made only by saying whose the
// reference is.
template <typename T, typename Refs>
class RefPtr : public UniqueHandle<T*, Refs> {
public:
    RefPtr() = default;
    // Takes over a reference the caller owns (a "transfer full" return value).
    static RefPtr adopt(T* object) { return RefPtr(object); }
    // Adds a reference of its own.
    static RefPtr retain(T* object) {
        if (object) Refs::ref(object);
        return RefPtr(object);
    }

private:
    explicit RefPtr(T* object) : UniqueHandle<T*, Refs>(object) {}
};

}  // namespace glib_detail

// Owns one reference of a GObject.
template <typename T>
using GObjectPtr = glib_detail::RefPtr<T, glib_detail::GObjectRefs>;

// Owns one reference of a GVariant (one that is not floating, as a D-Bus reply is).
using GVariantPtr = glib_detail::RefPtr<GVariant, glib_detail::GVariantRefs>;

// Owns a GError; out() is the slot a GLib call fills.
class GErrorPtr : public UniqueHandle<GError*, glib_detail::GErrorFree> {
public:
    GError** out() { return put(); }
    const char* message() const { return get() ? get()->message : "unknown error"; }
};

// Owns a string allocated by GLib.
using GCharPtr = UniqueHandle<gchar*, glib_detail::GFree>;

}  // namespace wf
