#pragma once
// One owned reference to a COM object, released when the holder goes.

#include <unknwn.h>

#include <utility>

namespace wf::drag::win {

template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    // Takes over a reference the caller already owns.
    static ComPtr adopt(T* raw) {
        ComPtr owned;
        owned.raw_ = raw;
        return owned;
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : raw_(std::exchange(other.raw_, nullptr)) {}
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) {
            reset();
            raw_ = std::exchange(other.raw_, nullptr);
        }
        return *this;
    }
    ~ComPtr() { reset(); }

    void reset() {
        if (raw_) std::exchange(raw_, nullptr)->Release();
    }
    T* get() const { return raw_; }
    T* operator->() const { return raw_; }
    explicit operator bool() const { return raw_ != nullptr; }
    // For out-parameters: releases what is held and gives the slot to fill.
    T** put() {
        reset();
        return &raw_;
    }
    void** put_void() { return reinterpret_cast<void**>(put()); }

private:
    T* raw_ = nullptr;
};

}  // namespace wf::drag::win
