// A recording stand-in for the MP4 sink and its sink writer (the test prefixes have neither an
// MPEG-4 sink nor an H.264 encoder): the sink keeps the output type and the file's byte stream,
// and like the system's sink holds its file open until it is shut down; the writer records its
// input type, every written sample and the stop.
#pragma once

#include <windows.h>
#include <mfapi.h>
#include <mfidl.h>
#include <mfreadwrite.h>

#include <memory>
#include <mutex>
#include <vector>

namespace mfgrab_fakes {

struct WrittenSample {
    LONGLONG time = 0;
    std::vector<BYTE> bytes;
};

// What a test reads back; shared with the fakes it configures.
struct FakeSinkLog {
    std::mutex mutex;
    IMFMediaType* outputType = nullptr;  // the sink's stream type (a reference held)
    IMFMediaType* inputType = nullptr;   // the writer's input type, or null when none was set
    int sinksCreated = 0;
    int sinkShutdowns = 0;
    int inputTypeCalls = 0;
    int beginWritings = 0;
    int finalizes = 0;
    std::vector<WrittenSample> samples;
    HRESULT refuseInputType = S_OK;  // a failure to answer SetInputMediaType with

    ~FakeSinkLog();
    size_t SampleCount();
};

// The log the factory functions below record into (one per test program at a time).
void SetFakeSinkLog(std::shared_ptr<FakeSinkLog> log);

HRESULT WINAPI CreateFakeMpeg4MediaSink(IMFByteStream* stream, IMFMediaType* video, IMFMediaType* audio,
                                        IMFMediaSink** sink);
HRESULT WINAPI CreateFakeSinkWriter(IMFMediaSink* sink, IMFAttributes* attributes, IMFSinkWriter** writer);

}  // namespace mfgrab_fakes
