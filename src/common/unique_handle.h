#pragma once
// One owner for a handle that a C API hands out and takes back: moved, never copied, and given
// back exactly once. `Handle` is the API's pointer type (null for none); `Release` is a function
// object that gives a non-null handle back (g_object_unref, ILFree, IUnknown::Release, ...).

#include <utility>

namespace wf {

template <typename Handle, typename Release>
class UniqueHandle {
public:
    UniqueHandle() = default;
    // Takes over a handle the caller owns.
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    // Gives the handle up to a new owner without releasing it.
    Handle release() { return std::exchange(handle_, nullptr); }
    void reset(Handle handle = nullptr) {
        if (Handle old = std::exchange(handle_, handle)) Release{}(old);
    }
    // For out-parameters: releases what is held and gives the slot to fill.
    Handle* put() {
        reset();
        return &handle_;
    }

private:
    Handle handle_ = nullptr;
};

}  // namespace wf
