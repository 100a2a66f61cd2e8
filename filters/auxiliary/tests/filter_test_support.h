// Helpers of the auxiliary filter tests: pins by direction, one-frame graph runs.
#pragma once

#include <windows.h>
#include <dshow.h>

#include <string>
#include <vector>

#include "ostrel_dshow/com_ptr.h"
#include "ostrel_testing/dshow_doubles.h"

namespace auxtest {

using ostrel::dshow::ComPtr;

ComPtr<IPin> FirstPin(IBaseFilter* filter, PIN_DIRECTION dir);

// ---- registration ----
std::wstring GuidText(const GUID& g);
// A string value under HKEY_CLASSES_ROOT (value null: the key's default).
bool ReadString(const std::wstring& key, const wchar_t* value, std::wstring* out);
bool KeyExists(const std::wstring& key);
// The filter mapper's key of a registered filter.
std::wstring InstanceKey(const GUID& clsid);

typedef HRESULT(STDAPICALLTYPE* EntryPoint)();
// GetProcAddress answers a generic pointer; the entry points' real types are known.
template <typename Fn>
Fn Entry(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// A minimal aggregating object: its own IUnknown, everything else from the inner filter.
class COuter final : public IUnknown {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override { return --refs; }
    IUnknown* inner = nullptr;
    ULONG refs = 1;
};

// Owns a task-memory media type.
struct OwnedType {
    AM_MEDIA_TYPE* mt;
    explicit OwnedType(AM_MEDIA_TYPE* t) : mt(t) {}
    ~OwnedType();
    OwnedType(const OwnedType&) = delete;
    OwnedType& operator=(const OwnedType&) = delete;
};

AM_MEDIA_TYPE* VideoType(const GUID& subtype, LONG width, LONG height, WORD bits);

// push source (type, frames) -> filter -> capturing sink in Wine's filter graph manager.
class OneFilterGraph {
public:
    OneFilterGraph(IBaseFilter* filter, const AM_MEDIA_TYPE& inputType, std::vector<ostrel::testing::PushFrame> frames);
    ~OneFilterGraph();
    HRESULT ConnectInput();
    HRESULT ConnectOutput();
    // Runs until end of stream; false on time-out.
    bool Run(DWORD timeoutMs = 20000);
    ComPtr<IGraphBuilder> graph;
    ComPtr<IBaseFilter> source, filter, sink;
    ostrel::testing::CPushSource* sourceObject = nullptr;
    ostrel::testing::CCapturingSink* sinkObject = nullptr;
};

}  // namespace auxtest
