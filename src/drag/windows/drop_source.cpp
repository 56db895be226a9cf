#include "drag/windows/drop_source.h"

#include <inspectable.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <new>

#include "drag/drag_types.h"
#include "drag/windows/guids.h"

namespace wf::drag::win {
namespace {

class DropSource;

std::atomic<size_t>& live_drop_sources_counter() {
    static std::atomic<size_t> count{0};
    return count;
}

// Holds the strong count of a DropSource once a weak reference exists, and lives until its own
// last reference goes. The DropSource itself holds one weak reference while it is alive.
class WeakReference final : public IWeakReferenceSource, public IWeakReference {
public:
    WeakReference(DropSource* object, uint32_t strong) : object_(object), strong_(strong) {}

    // IUnknown (both faces).
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) noexcept override {
        if (!out) return E_POINTER;
        if (riid == kIidIUnknown || riid == kIidIWeakReferenceSource) {
            *out = static_cast<IWeakReferenceSource*>(this);
        } else if (riid == kIidIWeakReference) {
            *out = static_cast<IWeakReference*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() noexcept override { return weak_.fetch_add(1) + 1; }
    ULONG STDMETHODCALLTYPE Release() noexcept override {
        const uint32_t remaining = weak_.fetch_sub(1) - 1;
        if (remaining == 0) delete this;
        return remaining;
    }

    // IWeakReferenceSource.
    HRESULT STDMETHODCALLTYPE GetWeakReference(IWeakReference** reference) noexcept override {
        if (!reference) return E_POINTER;
        AddRef();
        *reference = this;
        return S_OK;
    }

    // IWeakReference: a strong reference while the object lives, else none.
    HRESULT STDMETHODCALLTYPE Resolve(REFIID riid, IInspectable** object) noexcept override;

    uint32_t add_strong() { return strong_.fetch_add(1) + 1; }
    uint32_t release_strong() { return strong_.fetch_sub(1) - 1; }

    // A weak reference handed out at creation, besides the DropSource's own.
    void add_weak() { weak_.fetch_add(1); }

private:
    DropSource* object_;  // valid while strong_ > 0
    std::atomic<uint32_t> strong_;
    std::atomic<uint32_t> weak_{1};
};

// The count word: the count itself while not negative; otherwise the WeakReference's address,
// shifted right by one with the top bit set (objects are at least 2-aligned).
class CountWord {
public:
    static bool is_weak(intptr_t word) { return word < 0; }
    static intptr_t encode(WeakReference* weak) {
        return static_cast<intptr_t>((reinterpret_cast<uintptr_t>(weak) >> 1) |
                                     (uintptr_t{1} << (sizeof(uintptr_t) * 8 - 1)));
    }
    static WeakReference* decode(intptr_t word) {
        return reinterpret_cast<WeakReference*>(static_cast<uintptr_t>(word) << 1);
    }
};

using ContinueRule = HResult (*)(bool escape_pressed, uint32_t key_state);

class DropSource final : public IInspectable, public IDropSource {
public:
    explicit DropSource(ContinueRule rule) : rule_(rule) {
        live_drop_sources_counter().fetch_add(1);
    }
    ~DropSource() { live_drop_sources_counter().fetch_sub(1); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) noexcept override {
        // A NULL riid reaches us as a null reference from C callers; read its address through a
        // volatile so the test is not optimised away.
        const IID* volatile riid_address = &riid;
        if (!riid_address || !out) return E_POINTER;
        if (riid == kIidIUnknown || riid == kIidIInspectable || riid == kIidIAgileObject) {
            *out = static_cast<IInspectable*>(this);
            AddRef();
            return S_OK;
        }
        if (riid == kIidIDropSource) {
            *out = static_cast<IDropSource*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        if (riid == kIidIWeakReferenceSource) return weak_reference_source(out);
        return E_NOINTERFACE;
    }

    ULONG STDMETHODCALLTYPE AddRef() noexcept override {
        intptr_t word = count_.load();
        while (true) {
            if (CountWord::is_weak(word)) return CountWord::decode(word)->add_strong();
            if (count_.compare_exchange_weak(word, word + 1)) return static_cast<ULONG>(word + 1);
        }
    }

    ULONG STDMETHODCALLTYPE Release() noexcept override {
        intptr_t word = count_.load();
        while (true) {
            if (CountWord::is_weak(word)) {
                WeakReference* weak = CountWord::decode(word);
                const uint32_t remaining = weak->release_strong();
                if (remaining == 0) {
                    delete this;
                    weak->Release();  // the object's own hold on its weak reference
                }
                return remaining;
            }
            if (count_.compare_exchange_weak(word, word - 1)) {
                if (word - 1 == 0) delete this;
                return static_cast<ULONG>(word - 1);
            }
        }
    }

    // IInspectable: no interfaces listed, no class name, base trust.
    HRESULT STDMETHODCALLTYPE GetIids(ULONG* count, IID** iids) noexcept override {
        if (!count || !iids) return E_POINTER;
        *count = 0;
        *iids = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING* name) noexcept override {
        if (!name) return E_POINTER;
        *name = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel* level) noexcept override {
        if (!level) return E_POINTER;
        *level = BaseTrust;
        return S_OK;
    }

    // IDropSource.
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape_pressed,
                                                DWORD key_state) noexcept override {
        return rule_(escape_pressed != 0, key_state);
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) noexcept override {
        return give_feedback(effect);
    }

    IInspectable* identity() { return static_cast<IInspectable*>(this); }

private:
    // Made at the first request; from then on the strong count lives in it.
    HRESULT weak_reference_source(void** out) {
        intptr_t word = count_.load();
        while (true) {
            if (CountWord::is_weak(word)) {
                WeakReference* weak = CountWord::decode(word);
                weak->add_weak();
                *out = static_cast<IWeakReferenceSource*>(weak);
                return S_OK;
            }
            auto* weak = new (std::nothrow) WeakReference(this, static_cast<uint32_t>(word));
            if (!weak) return E_OUTOFMEMORY;
            if (count_.compare_exchange_strong(word, CountWord::encode(weak))) {
                weak->add_weak();
                *out = static_cast<IWeakReferenceSource*>(weak);
                return S_OK;
            }
            // The count changed meanwhile: start again from its new value.
            delete weak;
        }
    }

    ContinueRule rule_;
    std::atomic<intptr_t> count_{1};
};

HRESULT STDMETHODCALLTYPE WeakReference::Resolve(REFIID riid, IInspectable** object) noexcept {
    if (!object) return E_POINTER;
    *object = nullptr;
    uint32_t strong = strong_.load();
    while (strong != 0) {
        if (strong_.compare_exchange_weak(strong, strong + 1)) {
            const HRESULT result = object_->QueryInterface(riid, reinterpret_cast<void**>(object));
            object_->Release();
            return result;
        }
    }
    return S_OK;
}

ComPtr<IDropSource> make(ContinueRule rule) {
    auto* source = new (std::nothrow) DropSource(rule);
    return ComPtr<IDropSource>::adopt(source ? static_cast<IDropSource*>(source) : nullptr);
}

}  // namespace

size_t live_drop_sources() {
    return live_drop_sources_counter().load();
}

ComPtr<IDropSource> new_file_drop_source() {
    return make(file_query_continue_drag);
}
ComPtr<IDropSource> new_data_drop_source() {
    return make(data_query_continue_drag);
}

}  // namespace wf::drag::win
