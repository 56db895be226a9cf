#pragma once
// The COM drop source handed to DoDragDrop. One object with two faces: the identity face (the
// IInspectable layout: IUnknown, IInspectable and IAgileObject are answered there) and the
// IDropSource face; both share one atomic reference count, which moves into a weak-reference
// object once a weak reference is asked for.

#include <inspectable.h>
#include <ole2.h>

#include <cstddef>

#include "drag/windows/com_ptr.h"

namespace wf::drag::win {

// Escape cancels, a held left button goes on, its release drops.
ComPtr<IDropSource> new_file_drop_source();
// Never drops: Escape or a released left button cancels.
ComPtr<IDropSource> new_data_drop_source();

// How many drop sources exist, to see that the last Release frees one.
size_t live_drop_sources();

// The weak-reference interfaces, which the SDK headers here do not declare.
struct IWeakReference : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Resolve(REFIID riid, IInspectable** object) = 0;
};
struct IWeakReferenceSource : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetWeakReference(IWeakReference** reference) = 0;
};

}  // namespace wf::drag::win
