// The still command's decisions: which road a still takes, what a switched still asks of the
// capture pin and the still record, the format the preview comes back at, and the large-still
// rebuild.
#include <gtest/gtest.h>

#include "capture_core/formats.h"
#include "capture_core/still_request.h"
#include "ostrel/camera_enum.h"

using namespace capture;
using Cam = SwitchedStillCamera;

// The camera is what splits the rules. With Cam::None the running preview alone decides, so
// recording and busy leave the still pin route as it is. With one of the switching cameras the
// running flag has no effect, and either recording or a busy still is enough to skip.
TEST(StillRequest, RouteByPreviewCameraRecordingAndBusy) {
    struct Row {
        bool running;
        Cam camera;
        bool recording, busy;
        StillRoute route;
    };
    const Row rows[] = {
        {true, Cam::None, false, false, StillRoute::StillPin},
        // The still pin is triggered whatever else goes on.
        {true, Cam::None, true, true, StillRoute::StillPin},
        {false, Cam::None, false, false, StillRoute::Skipped},
        // The three cameras switch whether or not their preview runs ...
        {true, Cam::Rutile, false, false, StillRoute::SwitchResolution},
        {false, Cam::Rutile, false, false, StillRoute::SwitchResolution},
        {true, Cam::HdmiBridge, false, false, StillRoute::SwitchResolution},
        {true, Cam::Rhyolite, false, false, StillRoute::SwitchResolution},
        // ... but never while recording or while a still is busy.
        {true, Cam::Rutile, true, false, StillRoute::Skipped},
        {true, Cam::HdmiBridge, false, true, StillRoute::Skipped},
        {false, Cam::Rhyolite, true, true, StillRoute::Skipped},
    };
    for (const Row& r : rows) {
        StillRouteInput in;
        in.previewRunning = r.running;
        in.camera = r.camera;
        in.recording = r.recording;
        in.stillBusy = r.busy;
        // The inputs go into the failure message because the loop carries on after a mismatch, and
        // the line number is the same for all rows.
        EXPECT_EQ(ChooseStillRoute(in), r.route)
            << r.running << " " << static_cast<int>(r.camera) << " " << r.recording << " " << r.busy;
    }
}

// Two lookups are chained here: text and camera give a subtype and frame rate, then camera and
// subtype give the grabber's still type. A known subtype does not mean the camera can take the
// still: NV12 on Rutile keeps its subtype yet ends in -1.
TEST(StillRequest, SwitchedFormatAndStillType) {
    // The result for a text that is not recognised. The requested rate still comes back unchanged
    // with it, so "mjpg" on Rhyolite stays at 25 where "MJPG" becomes 30.
    const Guid none{};
    struct Row {
        const wchar_t* text;
        Cam camera;
        Guid subtype;
        uint32_t fps;
        // -1 means that the camera has no switched still in this format.
        int stillType;
    };
    const Row rows[] = {
        {L"MJPG", Cam::Rutile, subtype::MJPG, 25, StillFormat_MJPG},
        {L"MJPG", Cam::Rhyolite, subtype::MJPG, 30, StillFormat_MJPG},
        {L"MJPG", Cam::HdmiBridge, subtype::MJPG, 25, StillFormat_MJPG},
        {L"UYVY", Cam::Rutile, subtype::UYVY, 25, StillFormat_UYVY},
        {L"UYVY", Cam::HdmiBridge, subtype::UYVY, 25, StillFormat_UYVY},
        // An H.264 still is decoded to YUY2 before the grabber; the bridge has no such still.
        {L"H264", Cam::Rutile, subtype::H264, 25, StillFormat_YUY2},
        {L"H264", Cam::Rhyolite, subtype::H264, 25, StillFormat_YUY2},
        {L"H264", Cam::HdmiBridge, subtype::H264, 25, -1},
        {L"NV12", Cam::HdmiBridge, subtype::NV12, 25, StillFormat_NV12},
        {L"I420", Cam::HdmiBridge, subtype::I420, 25, StillFormat_I420},
        {L"NV12", Cam::Rutile, subtype::NV12, 25, -1},
        {L"I420", Cam::Rhyolite, subtype::I420, 25, -1},
        {L"YUY2", Cam::Rhyolite, subtype::YUY2, 15, -1},
        {L"YUY2", Cam::Rutile, subtype::YUY2, 25, -1},
        {L"Y16", Cam::Rutile, none, 25, -1},
        {L"", Cam::HdmiBridge, none, 25, -1},
        {L"mjpg", Cam::Rhyolite, none, 25, -1},  // the names are exact
    };
    for (const Row& r : rows) {
        // The request is always 25, which makes a camera's own rate visible: Rhyolite turns it
        // into 30 for MJPG and 15 for YUY2, but leaves H264 at 25.
        const SwitchedStillFormat f = SwitchedStillFormatOf(r.text, r.camera, 25);
        EXPECT_TRUE(f.subtype == r.subtype) << static_cast<int>(r.camera);
        EXPECT_EQ(f.framesPerSecond, r.fps) << static_cast<int>(r.camera);
        // The subtype comes from the first lookup and not from the row, so the two functions are
        // tested as a pair.
        EXPECT_EQ(SwitchedStillType(r.camera, f.subtype), r.stillType) << static_cast<int>(r.camera);
    }
    // A null text is accepted and treated like an unknown name.
    EXPECT_TRUE(SwitchedStillFormatOf(nullptr, Cam::Rutile, 7).subtype == none);
    // MJPG has a still type on all three switching cameras, so the -1 here comes from the camera
    // alone.
    EXPECT_EQ(SwitchedStillType(Cam::None, subtype::MJPG), -1);
}

TEST(StillRequest, PreviewSubtypeOfFormatText) {
    EXPECT_TRUE(PreviewSubtypeOfText(L"MJPG") == subtype::MJPG);
    EXPECT_TRUE(PreviewSubtypeOfText(L"UYVY") == subtype::UYVY);
    EXPECT_TRUE(PreviewSubtypeOfText(L"H264") == subtype::H264);
    EXPECT_TRUE(PreviewSubtypeOfText(L"NV12") == subtype::NV12);
    EXPECT_TRUE(PreviewSubtypeOfText(L"I420") == subtype::I420);
    // YUY2 is a known name to SwitchedStillFormatOf but not to this lookup, so one cannot replace
    // the other.
    for (const wchar_t* other : {L"YUY2", L"Y8", L"", L"Inval"}) EXPECT_TRUE(PreviewSubtypeOfText(other) == Guid{});
    EXPECT_TRUE(PreviewSubtypeOfText(nullptr) == Guid{});
}

// The three answers build on each other. The rule applies only with both the camera and Windows 7,
// high resolution also needs at least 3,000,000 pixels, and the rebuild needs MJPG on top of that.
// 1999 x 1500 is 2,998,500 and falls below the limit.
TEST(StillRequest, LargeStillWorkaround) {
    struct Row {
        bool camera, windows7;
        // The sides are 32-bit, so the product has to be widened before multiplying: 65536 x 65536
        // is 2^32, whose low 32 bits are zero and would count as a small still.
        int32_t width, height;
        VideoFormatEnum format;
        // Where the rule does not apply, high stays false whatever the size, as the two 4640 x
        // 3480 rows with a missing condition show.
        bool applies, high, rebuild;
    };
    const Row rows[] = {
        {true, true, 2048, 1536, VideoFormat_MJPG, true, true, true},    // 3,145,728 pixels
        {true, true, 2000, 1500, VideoFormat_MJPG, true, true, true},    // exactly 3,000,000
        {true, true, 1999, 1500, VideoFormat_MJPG, true, false, false},  // one column short
        {true, true, 4640, 3480, VideoFormat_YUY2, true, true, false},   // high, but not MJPG
        {true, false, 4640, 3480, VideoFormat_MJPG, false, false, false},
        {false, true, 4640, 3480, VideoFormat_MJPG, false, false, false},
        // A product that overflows 32 bits is still high resolution.
        {true, true, 65536, 65536, VideoFormat_MJPG, true, true, true},
    };
    for (const Row& r : rows) {
        const LargeStillRule rule = LargeStillWorkaround(r.camera, r.windows7, r.width, r.height, r.format);
        EXPECT_EQ(rule.applies, r.applies) << r.width << "x" << r.height;
        EXPECT_EQ(rule.highResolution, r.high) << r.width << "x" << r.height;
        EXPECT_EQ(rule.rebuildPreview, r.rebuild) << r.width << "x" << r.height;
    }
}

// A source reader preview is answered by its started flag alone, even when a running preview and a
// still pin would say yes. Without the reader the preview must run, and then a still pin, one of
// the cameras Magnetite, Rutile and Rhyolite, or the bridge flag is enough.
TEST(StillRequest, StillCaptureSupported) {
    struct Row {
        bool reader, readerStarted, running, stillPin;
        int camera;
        // The flag is separate from the camera number: the two CameraMorvane rows differ only in
        // it, and the answer changes with it.
        bool hdmi, supported;
    };
    const Row rows[] = {
        {true, true, false, false, CameraRhyolite, false, true},  // the reader decides alone
        {true, false, true, true, CameraRhyolite, false, false},
        {false, false, true, true, CameraTopaz, false, true},
        {false, false, false, true, CameraTopaz, false, false},
        {false, false, true, false, CameraTopaz, false, false},
        {false, false, true, false, CameraMagnetite, false, true},
        {false, false, true, false, CameraRutile, false, true},
        {false, false, true, false, CameraRhyolite, false, true},
        {false, false, true, false, CameraMorvane, true, true},
        {false, false, true, false, CameraMorvane, false, false},  // the bridge is known by its path
    };
    for (const Row& r : rows) {
        StillSupportInput in;
        in.sourceReaderPreview = r.reader;
        in.sourceReaderStarted = r.readerStarted;
        in.previewRunning = r.running;
        in.stillPin = r.stillPin;
        in.camera = r.camera;
        in.hdmiBridge = r.hdmi;
        EXPECT_EQ(StillCaptureSupported(in), r.supported) << r.camera << " " << r.reader << r.running << r.stillPin;
    }
}
