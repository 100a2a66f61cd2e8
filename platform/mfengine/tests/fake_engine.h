// A fake capture engine (test only): records what the pipeline configures and raises the engine
// events from threads of its own, as the system's engine does, with failures a test chooses.
#pragma once

#include <windows.h>
#include <mfidl.h>
#include <mfcaptureengine.h>

#include <mutex>
#include <string>
#include <vector>

#include "ostrel/com_ptr.h"

namespace mfengine_test {

struct FakeEngineLog {
    std::mutex mutex;
    HANDLE renderHandle = nullptr;
    std::wstring outputFile;
    std::vector<DWORD> previewStreams;
    std::vector<DWORD> recordStreams;
    std::vector<ostrel::ComPtr<IMFMediaType>> recordTypes;
    int selectedFormat = -1;  // index of the native type made current
    bool audioSourceGiven = false;
    int startRecordCalls = 0;
    int stopRecordCalls = 0;
    int enginesAlive = 0;
};

struct FakeEngineConfig {
    DWORD streamCount = 2;
    // Native types of every stream: subtype, width, height, frame rate.
    struct Native {
        GUID subtype;
        UINT32 width, height, rate;
    };
    std::vector<Native> natives;
    // Status of each event the engine raises (S_OK unless a test fails one).
    HRESULT initializedStatus = S_OK;
    HRESULT recordStartedStatus = S_OK;
    HRESULT recordStoppedStatus = S_OK;
    bool raiseErrorAfterStop = false;  // an MF_CAPTURE_ENGINE_ERROR event after RECORD_STOPPED
};

FakeEngineLog& EngineLog();
FakeEngineConfig& EngineConfig();
void ResetFakeEngine();

HRESULT CreateFakeEngine(IMFCaptureEngine** engine);
HRESULT CreateFakeMediaSource(const wchar_t* name, IMFMediaSource** source);

}  // namespace mfengine_test
