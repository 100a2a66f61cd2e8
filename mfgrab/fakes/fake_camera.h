// A capture device that exists only in the test process: an activation object carrying a
// symbolic link, and the media source and stream it activates, which deliver synthetic frames
// of the formats the test lists. Media Foundation lists no camera under Wine, so the capture
// library's device factory is pointed at these instead.
#pragma once

#include <windows.h>
#include <mfapi.h>
#include <mfidl.h>
#include <mfreadwrite.h>
#include <mftransform.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mfgrab_fakes {

struct FakeFormat {
    GUID subtype;
    UINT32 width;
    UINT32 height;
    UINT32 rateNumerator;
    UINT32 rateDenominator;
};

// What the test can watch and steer while the device runs.
struct FakeCameraState {
    std::atomic<int> samplesDelivered{0};
    std::atomic<int> starts{0};
    std::atomic<int> shutdowns{0};
    std::atomic<int> liveSources{0};
    std::atomic<bool> failNextRequest{false};
};

struct FakeCameraConfig {
    std::wstring symbolicLink;
    std::vector<FakeFormat> formats;
    UINT32 currentIndex = 0;
    // Fills one frame; the default writes a constant pattern (YUY2: mid grey).
    std::function<void(BYTE* data, DWORD length, const FakeFormat& format, UINT64 frameNumber)> fill;
    // Byte count of each frame; unset: FakeFrameBytes of the format (compressed streams whose
    // frames differ in length set it).
    std::function<DWORD(const FakeFormat& format, UINT64 frameNumber)> frameBytes;
    std::shared_ptr<FakeCameraState> state = std::make_shared<FakeCameraState>();
};

// Byte count of one frame of the format (MJPG: a fixed small payload).
DWORD FakeFrameBytes(const FakeFormat& format);

// A media type of the format, as the device lists it.
HRESULT CreateFakeMediaType(const FakeFormat& format, IMFMediaType** type);

// The device's activation object (symbolic link and friendly name set).
HRESULT CreateFakeCameraActivate(const FakeCameraConfig& config, IMFActivate** activate);

// What the system's device enumeration hands out, for these cameras: a task-memory array of
// their activation objects.
HRESULT EnumFakeCameras(const std::vector<FakeCameraConfig>& cameras, IMFActivate*** devices, UINT32* count);

// The media source directly, without the activation object.
HRESULT CreateFakeMediaSource(const FakeCameraConfig& config, IMFMediaSource** source);

// For the fake reader: the next frame of a fake source's current type, and its stream.
HRESULT FakeSourceNextSample(IMFMediaSource* source, IMFSample** sample);
HRESULT FakeSourceStreamDescriptor(IMFMediaSource* source, IMFStreamDescriptor** descriptor);

// A source reader over a fake source, asynchronous only: each ReadSample is answered on the
// reader's own thread. Wine's reader runs on the fake source too, but may end itself on its own
// work queue when a request is in flight at release, which stalls every later reader of the
// process; tests that start and stop many previews use this one.
HRESULT WINAPI CreateFakeSourceReader(IMFMediaSource* source, IMFAttributes* attributes, IMFSourceReader** reader);
// ReadSample requests with the drain flag that fake readers of this process received.
int FakeReaderDrainRequests();
// The asynchronous callback of the fake reader created last; valid while that reader lives
// (it holds the callback).
IMFSourceReaderCallback* FakeReaderLastCallback();

struct FakeDecoderState {
    std::atomic<int> decoded{0};
    std::atomic<int> heldBack{0};
    std::atomic<int> created{0};
};
struct FakeDecoderConfig {
    BYTE y = 81, u = 90, v = 240;  // the colour of every decoded frame
    unsigned holdBackEvery = 0;    // every n-th input yields no output (0: never)
    GUID inputSubtype = MFVideoFormat_MJPG;   // the input it takes (GUID_NULL: any)
    GUID outputSubtype = MFVideoFormat_YUY2;  // the output it takes (GUID_NULL: any)
    std::shared_ptr<FakeDecoderState> state = std::make_shared<FakeDecoderState>();
};
// A synchronous MJPEG-to-YUY2 "decoder" for the library's decoder seam; with other subtypes it
// stands in for the outside transforms a recording creates by class ID.
IMFTransform* CreateFakeMjpegDecoder(const FakeDecoderConfig& config);
// A class object that makes such transforms, for registration in the test process.
IClassFactory* CreateFakeTransformFactory(const FakeDecoderConfig& config);

}  // namespace mfgrab_fakes
