#pragma once
// Tiny owners for GLib/GObject handles: each releases its handle exactly once.

#include <glib-object.h>

#include <utility>

namespace wf {
namespace glib_detail {

struct GObjectRefs {
    static void ref(gpointer object) { g_object_ref(object); }
    static void unref(gpointer object) { g_object_unref(object); }
};

struct GVariantRefs {
    static void ref(GVariant* value) { g_variant_ref(value); }
    static void unref(GVariant* value) { g_variant_unref(value); }
};

// Owns one reference of a reference-counted GLib object.
template <typename T, typename Refs>
class RefPtr {
public:
    RefPtr() = default;
    // Takes over a reference the caller owns (a "transfer full" return value).
    static RefPtr adopt(T* object) { return RefPtr(object); }
    // Adds a reference of its own.
    static RefPtr retain(T* object) {
        if (object) Refs::ref(object);
        return RefPtr(object);
    }
    ~RefPtr() { reset(); }
    RefPtr(const RefPtr&) = delete;
    RefPtr& operator=(const RefPtr&) = delete;
    RefPtr(RefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            reset();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    void reset() {
        if (object_) Refs::unref(std::exchange(object_, nullptr));
    }
    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    explicit RefPtr(T* object) : object_(object) {}
    T* object_ = nullptr;
};

}  // namespace glib_detail

// Owns one reference of a GObject.
template <typename T>
using GObjectPtr = glib_detail::RefPtr<T, glib_detail::GObjectRefs>;

// Owns one reference of a GVariant (one that is not floating, as a D-Bus reply is).
using GVariantPtr = glib_detail::RefPtr<GVariant, glib_detail::GVariantRefs>;

// Owns a GError.
class GErrorPtr {
public:
    GErrorPtr() = default;
    ~GErrorPtr() {
        if (error_) g_error_free(error_);
    }
    GErrorPtr(const GErrorPtr&) = delete;
    GErrorPtr& operator=(const GErrorPtr&) = delete;
    GError** out() { return &error_; }
    const char* message() const { return error_ ? error_->message : "unknown error"; }
    explicit operator bool() const { return error_ != nullptr; }

private:
    GError* error_ = nullptr;
};

// Owns a string allocated by GLib.
class GCharPtr {
public:
    explicit GCharPtr(gchar* text) : text_(text) {}
    ~GCharPtr() { g_free(text_); }
    GCharPtr(const GCharPtr&) = delete;
    GCharPtr& operator=(const GCharPtr&) = delete;
    const gchar* get() const { return text_; }
    explicit operator bool() const { return text_ != nullptr; }

private:
    gchar* text_;
};

}  // namespace wf
