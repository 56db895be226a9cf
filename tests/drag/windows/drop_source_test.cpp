// The COM drop source: its interface table, the shared atomic count, the weak reference, and its
// answers while a drag runs.
#include <gtest/gtest.h>

#include <inspectable.h>

#include <thread>
#include <vector>

#include "drag/hresult.h"
#include "drag/windows/drop_source.h"
#include "drag/windows/guids.h"

namespace wf::drag::win {
namespace {

// Release returns the count that is left, so taking and dropping one reference reads the current
// count: 1 means that the caller's reference is the only one. The number is exact only while no
// other thread touches the object.
ULONG count_of(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

TEST(DropSource, QueryInterfaceAnswersItsFacesAndNothingElse) {
    ComPtr<IDropSource> source = new_file_drop_source();
    ASSERT_TRUE(source);

    // A marker that is neither null nor a real object, so the checks can tell an `out` that was
    // left alone from one that was cleared.
    void* out = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(source->QueryInterface(kIidIDropSource, nullptr), E_POINTER);
    EXPECT_EQ(source->QueryInterface(*static_cast<const IID*>(nullptr), &out), E_POINTER);
    EXPECT_EQ(out, reinterpret_cast<void*>(0x1234));  // left alone

    // A refused interface must set `out` to null, as COM demands. The marker is put back each time
    // so that every refusal proves this for itself.
    for (const GUID& refused : {kIidIDataObject, kIidIMarshal, kIidIWeakReference}) {
        out = reinterpret_cast<void*>(0x1234);
        EXPECT_EQ(source->QueryInterface(refused, &out), E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);
    }
    // Refused queries must not have added a reference.
    EXPECT_EQ(count_of(source.get()), 1u);

    IUnknown* identity = nullptr;
    ASSERT_EQ(source->QueryInterface(kIidIUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    // The object has more than one interface pointer, and its IUnknown is not the IDropSource one.
    // Code that compares identities must therefore query for IUnknown first and not compare
    // `source` directly.
    EXPECT_NE(static_cast<void*>(identity), static_cast<void*>(source.get()));
    EXPECT_EQ(count_of(source.get()), 2u);
    // These two share the identity's pointer. Each successful query adds a reference, which is
    // released in the loop so that the counts below stay exact.
    for (const GUID& same_identity : {kIidIInspectable, kIidIAgileObject}) {
        void* face = nullptr;
        ASSERT_EQ(source->QueryInterface(same_identity, &face), S_OK);
        EXPECT_EQ(face, static_cast<void*>(identity));
        static_cast<IUnknown*>(face)->Release();
    }
    IDropSource* drop_face = nullptr;
    ASSERT_EQ(identity->QueryInterface(kIidIDropSource, reinterpret_cast<void**>(&drop_face)),
              S_OK);
    EXPECT_EQ(drop_face, source.get());
    // Three references: `source`, `identity` and `drop_face`.
    EXPECT_EQ(count_of(source.get()), 3u);
    drop_face->Release();
    identity->Release();
    EXPECT_EQ(count_of(source.get()), 1u);
}

TEST(DropSource, TheLastReleaseFreesIt) {
    // The live count is compared with its value at the start, not with zero, so objects that exist
    // outside this test do not disturb it.
    const size_t before = live_drop_sources();
    ComPtr<IDropSource> owned = new_file_drop_source();
    EXPECT_EQ(live_drop_sources(), before + 1);
    EXPECT_EQ(owned->AddRef(), 2u);
    EXPECT_EQ(owned->Release(), 1u);
    // `raw` takes its own reference before `owned` lets go: the count goes 1, 2, 1, and the object
    // must survive until the last Release returns 0.
    IDropSource* raw = owned.get();
    raw->AddRef();
    owned.reset();
    EXPECT_EQ(live_drop_sources(), before + 1);
    EXPECT_EQ(raw->Release(), 0u);
    EXPECT_EQ(live_drop_sources(), before);
}

TEST(DropSource, CountIsAtomicAcrossThreads) {
    ComPtr<IDropSource> source = new_file_drop_source();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Each thread pairs its calls, so 4 x 10000 rounds must end at the starting count, and
            // one lost update would show as another number. `source` holds its reference
            // throughout, so the object cannot be freed midway.
            for (int i = 0; i < 10000; ++i) {
                source->AddRef();
                source->Release();
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(count_of(source.get()), 1u);
}

TEST(DropSource, WeakReferenceResolvesOnlyWhileTheObjectLives) {
    const size_t before = live_drop_sources();
    ComPtr<IDropSource> source = new_file_drop_source();
    ComPtr<IWeakReferenceSource> weak_source;
    ASSERT_EQ(source->QueryInterface(kIidIWeakReferenceSource, weak_source.put_void()), S_OK);
    ASSERT_TRUE(weak_source);
    // The strong count carried over into the weak-reference object.
    EXPECT_EQ(count_of(source.get()), 1u);
    // `weak_source` is held but is not part of the strong count of 1 above, so it does not keep
    // the drop source alive. Asking again must give the same weak-reference object, not a second
    // one.
    ComPtr<IWeakReferenceSource> again;
    ASSERT_EQ(source->QueryInterface(kIidIWeakReferenceSource, again.put_void()), S_OK);
    EXPECT_EQ(again.get(), weak_source.get());

    ComPtr<IWeakReference> weak;
    ASSERT_EQ(weak_source->GetWeakReference(weak.put()), S_OK);
    ComPtr<IInspectable> resolved;
    // Resolve's out parameter is typed IInspectable, but it is filled with the interface asked
    // for, here IDropSource. `resolved` is therefore only compared and released, never used for
    // IInspectable's own methods.
    ASSERT_EQ(weak->Resolve(kIidIDropSource, resolved.put()), S_OK);
    EXPECT_EQ(static_cast<void*>(resolved.get()), static_cast<void*>(source.get()));
    EXPECT_EQ(count_of(source.get()), 2u);
    // The resolved pointer is a strong reference; it has to go first or resetting `source` would
    // not free the object.
    resolved.reset();

    source.reset();
    EXPECT_EQ(live_drop_sources(), before);
    // Once the object is gone, Resolve still returns S_OK and gives null, so a caller must test
    // the pointer and not just the result code.
    ASSERT_EQ(weak->Resolve(kIidIDropSource, resolved.put()), S_OK);
    EXPECT_FALSE(resolved);
}

TEST(DropSource, InspectableSlots) {
    ComPtr<IDropSource> source = new_file_drop_source();
    ComPtr<IInspectable> inspectable;
    ASSERT_EQ(source->QueryInterface(kIidIInspectable, inspectable.put_void()), S_OK);
    // The out values start as nonsense, so a method that returns S_OK without writing them fails
    // the checks.
    ULONG count = 7;
    IID* iids = reinterpret_cast<IID*>(0x1);
    EXPECT_EQ(inspectable->GetIids(&count, &iids), S_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(iids, nullptr);
    // A null HSTRING is the empty string, so this is an empty class name and not an error.
    HSTRING name = reinterpret_cast<HSTRING>(0x1);
    EXPECT_EQ(inspectable->GetRuntimeClassName(&name), S_OK);
    EXPECT_EQ(name, nullptr);
    TrustLevel level = FullTrust;
    EXPECT_EQ(inspectable->GetTrustLevel(&level), S_OK);
    EXPECT_EQ(level, BaseTrust);
}

TEST(DropSource, QueryContinueDragAndFeedback) {
    ComPtr<IDropSource> files = new_file_drop_source();
    ComPtr<IDropSource> data = new_data_drop_source();
    // The first argument says that Escape was pressed; it cancels even while the left button is
    // still held.
    EXPECT_EQ(files->QueryContinueDrag(TRUE, MK_LBUTTON), DRAGDROP_S_CANCEL);
    EXPECT_EQ(files->QueryContinueDrag(FALSE, MK_LBUTTON | MK_RBUTTON), S_OK);
    // Only the left button counts: releasing it drops the files although the right one is still
    // down.
    EXPECT_EQ(files->QueryContinueDrag(FALSE, MK_RBUTTON), DRAGDROP_S_DROP);
    EXPECT_EQ(files->QueryContinueDrag(FALSE, 0), DRAGDROP_S_DROP);
    // The same release that drops files cancels a data drag.
    EXPECT_EQ(data->QueryContinueDrag(FALSE, 0), DRAGDROP_S_CANCEL);
    EXPECT_EQ(data->QueryContinueDrag(FALSE, MK_LBUTTON), S_OK);
    for (DWORD effect : {DWORD{DROPEFFECT_NONE}, DWORD{DROPEFFECT_COPY}, DWORD{DROPEFFECT_MOVE},
                         DWORD{DROPEFFECT_LINK}, DWORD{DROPEFFECT_SCROLL}})
        EXPECT_EQ(files->GiveFeedback(effect), DRAGDROP_S_USEDEFAULTCURSORS);
}

// The portable decision values are the SDK's.
static_assert(kDragDropSDrop == DRAGDROP_S_DROP);
// These are checked while compiling, so a differing value stops the build before any test runs.
static_assert(kDragDropSCancel == DRAGDROP_S_CANCEL);
static_assert(kDragDropSUseDefaultCursors == DRAGDROP_S_USEDEFAULTCURSORS);
static_assert(kMkLButton == MK_LBUTTON);
static_assert(kDropEffectCopy == DROPEFFECT_COPY && kDropEffectMove == DROPEFFECT_MOVE);
static_assert(kEPointer == E_POINTER && kENoInterface == E_NOINTERFACE);

}  // namespace
}  // namespace wf::drag::win
