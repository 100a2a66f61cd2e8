// Recording libraries of the tests' own behind the bridge's seam: every call is logged by name
// (with the technique-relevant arguments), results are chosen per call.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "capture/recording_libraries.h"

namespace recording_test {

// Apart from the two instance getters, the overrides store the arguments that tests compare and
// then return through Log, which records the name and picks the result. A test sets results
// beforehand, acts, and compares calls with the expected sequence. Registered callbacks are kept
// so that a test can play the library and report states itself. Nothing resets the fields, so a
// test that needs a clean start clears them.
class FakeRecordingLibraries final : public recording::RecordingLibraries {
public:
    std::vector<std::string> calls;
    // An entry stays in force for later calls of that name until it is changed or erased.
    std::map<std::string, HRESULT> results;  // by call name; S_OK when not set
    std::wstring lastPath;
    SourceReaderTechnique::DeviceProperty lastReaderRecord = {};
    SourceReaderTechnique::DeviceProperty lastEngineRecord = {};
    BayerPropPageValue lastBayer = {};
    // The nine values are copied because lastBayer keeps just the caller's pointer, which may
    // outlive its array. A null matrix leaves the previous values here.
    float lastBayerMatrix[9] = {};
    // -1 means that no stream index has been set yet, since 0 is a valid index.
    int streamFirst = -1, streamSecond = -1;
    RECT lastSource = {}, lastDestination = {};
    // Null until the callback is registered, so a test checks it before calling through it.
    SourceReaderStateCallback readerCallback = nullptr;
    CaptureEngineStateCallback engineCallback = nullptr;

    // Looks at the whole log since it was last cleared, regardless of order or number of calls.
    // Compare calls directly when the sequence matters.
    bool Called(const std::string& name) const {
        for (const auto& c : calls)
            if (c == name) return true;
        return false;
    }

    // The address of an int serves as a non-null handle; nothing may use it as a real object.
    // Asking for it is not logged, so it does not disturb the compared sequences.
    SourceReaderClass* ReaderInstance() override { return reinterpret_cast<SourceReaderClass*>(&m_reader); }
    HRESULT ReaderInit(HWND) override { return Log("ReaderInit"); }
    HRESULT ReaderDeInit() override { return Log("ReaderDeInit"); }
    HRESULT ReaderRegisterStateCB(SourceReaderStateCallback callback) override {
        readerCallback = callback;
        return Log("ReaderRegisterStateCB");
    }
    HRESULT ReaderSetCameraProperty(SourceReaderClass*, SourceReaderTechnique::DeviceProperty* p) override {
        lastReaderRecord = *p;
        return Log("ReaderSetCameraProperty");
    }
    HRESULT ReaderSetBayerPropPageValue(BayerPropPageValue values) override {
        lastBayer = values;
        if (values.colorCorrectionMatrix)
            for (int i = 0; i < 9; ++i) lastBayerMatrix[i] = values.colorCorrectionMatrix[i];
        return Log("ReaderSetBayerPropPageValue");
    }
    HRESULT ReaderInitializeVideoCapture(wchar_t* path, int) override {
        // The text is copied, so the caller's buffer may go afterwards. Both reader starts and the
        // engine start share this field, which therefore holds the latest path.
        lastPath = path;
        return Log("ReaderInitializeVideoCapture");
    }
    HRESULT ReaderInitializeVideoCaptureRhyolite(SourceReaderClass*, wchar_t* path, int) override {
        lastPath = path;
        return Log("ReaderInitializeVideoCaptureRhyolite");
    }
    HRESULT ReaderStopVideoCapture() override { return Log("ReaderStopVideoCapture"); }
    HRESULT ReaderStopRecordSleep() override { return Log("ReaderStopRecordSleep"); }
    HRESULT ReaderDestroyResume() override { return Log("ReaderDestroyResume"); }
    HRESULT ReaderSetFitToWindow(BOOL) override { return Log("ReaderSetFitToWindow"); }

    CaptureEngineClass* EngineInstance() override { return reinterpret_cast<CaptureEngineClass*>(&m_engine); }
    HRESULT EngineStartup(CaptureEngineClass*) override { return Log("EngineStartup"); }
    HRESULT EngineShutdown(CaptureEngineClass*) override { return Log("EngineShutdown"); }
    HRESULT EngineInit(CaptureEngineClass*, HWND) override { return Log("EngineInit"); }
    HRESULT EngineDeInit(CaptureEngineClass*) override { return Log("EngineDeInit"); }
    HRESULT EngineRegisterStateCB(CaptureEngineClass*, CaptureEngineStateCallback callback) override {
        engineCallback = callback;
        return Log("EngineRegisterStateCB");
    }
    HRESULT EngineSetCameraProperty(CaptureEngineClass*, SourceReaderTechnique::DeviceProperty* p) override {
        lastEngineRecord = *p;
        return Log("EngineSetCameraProperty");
    }
    HRESULT EngineSetAudioProperty(CaptureEngineClass*, CaptureEngineTechnique::AudioDeviceProperty*) override {
        return Log("EngineSetAudioProperty");
    }
    HRESULT EngineSetCameraStreamIndex(CaptureEngineClass*, int first, int second) override {
        streamFirst = first;
        streamSecond = second;
        return Log("EngineSetCameraStreamIndex");
    }
    HRESULT EngineInitializeVideoCapture(CaptureEngineClass*, wchar_t* path) override {
        lastPath = path;
        return Log("EngineInitializeVideoCapture");
    }
    HRESULT EngineStopVideoCapture(CaptureEngineClass*) override { return Log("EngineStopVideoCapture"); }
    HRESULT EngineStopRecordSleep(CaptureEngineClass*) override { return Log("EngineStopRecordSleep"); }
    HRESULT EngineDestroyResume(CaptureEngineClass*) override { return Log("EngineDestroyResume"); }
    HRESULT EngineResizePreviewWindow(CaptureEngineClass*, RECT* source, RECT* destination) override {
        // Both rectangles are read here, so a caller must pass two valid pointers.
        lastSource = *source;
        lastDestination = *destination;
        return Log("EngineResizePreviewWindow");
    }
    HRESULT EngineSetFitToWindow(CaptureEngineClass*, BOOL) override { return Log("EngineSetFitToWindow"); }

private:
    HRESULT Log(const char* name) {
        // The name is logged before the result is looked up, so a call made to fail still shows in
        // the sequence. With results["EngineStopVideoCapture"] = E_FAIL, the log gains that name
        // and the caller gets E_FAIL.
        calls.push_back(name);
        auto it = results.find(name);
        return it == results.end() ? S_OK : it->second;
    }
    // Their addresses alone are used, as two distinct handles.
    int m_reader = 0;
    int m_engine = 0;
};

}  // namespace recording_test
