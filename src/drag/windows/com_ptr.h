#pragma once
// One owned reference to a COM object, released when the holder goes.

#include <unknwn.h>

#include "common/unique_handle.h"

namespace wf::drag::win {

template <typename T>
struct ComRelease {
    void operator()(T* object) const { object->Release(); }
};

template <typename T>
class ComPtr : public UniqueHandle<T*, ComRelease<T>> {
public:
    ComPtr() = default;
    // Takes over a reference the caller already owns.
    static ComPtr adopt(T* raw) { return ComPtr(raw); }

    T* operator->() const { return this->get(); }
    void** put_void() { return reinterpret_cast<void**>(this->put()); }

private:
    explicit ComPtr(T* raw) : UniqueHandle<T*, ComRelease<T>>(raw) {}
};

}  // namespace wf::drag::win
