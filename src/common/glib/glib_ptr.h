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

struct GStrvFree {
    void operator()(gchar** strings) const { g_strfreev(strings); }
};

struct GStringListFree {
    void operator()(GSList* list) const { g_slist_free_full(list, g_free); }
};

struct GVariantIterFree {
    void operator()(GVariantIter* iter) const { g_variant_iter_free(iter); }
};

struct GBytesRefs {
    static void ref(GBytes* bytes) { g_bytes_ref(bytes); }
    void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};

}  // namespace glib_detail

// Owns one reference of a reference-counted GLib-style handle (`Refs` adds and drops one); made
// only by saying whose the reference is.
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

// Owns one reference of a GObject.
template <typename T>
using GObjectPtr = RefPtr<T, glib_detail::GObjectRefs>;

// Owns one reference of a GVariant (one that is not floating, as a D-Bus reply is).
using GVariantPtr = RefPtr<GVariant, glib_detail::GVariantRefs>;

// Owns one reference of a GBytes.
using GBytesPtr = RefPtr<GBytes, glib_detail::GBytesRefs>;

// Owns a heap GVariantIter (one that g_variant_get made for "a..." as a "transfer full" value).
using GVariantIterPtr = UniqueHandle<GVariantIter*, glib_detail::GVariantIterFree>;

// Owns a GError; out() is the slot a GLib call fills.
class GErrorPtr : public UniqueHandle<GError*, glib_detail::GErrorFree> {
public:
    // Empty, or taking over an error the caller made (g_error_new).
    using UniqueHandle::UniqueHandle;
    GError** out() { return put(); }
    const char* message() const { return get() ? get()->message : "unknown error"; }
};

// Owns a string allocated by GLib.
using GCharPtr = UniqueHandle<gchar*, glib_detail::GFree>;

// Owns a null-terminated array of GLib strings (a "transfer full" gchar**).
using GStrvPtr = UniqueHandle<gchar**, glib_detail::GStrvFree>;

// Owns a GSList of GLib strings, the list and every string in it.
using GStringListPtr = UniqueHandle<GSList*, glib_detail::GStringListFree>;

}  // namespace wf
