// The frame-storage camera's frame-request rule and the serial-text cuts of the imaging-device
// walk, with the short paths and IDs the cuts must not read past.
#include <gtest/gtest.h>

#include "capture_core/frame_request.h"
#include "capture_core/imaging_serial.h"

using namespace capture;

TEST(FrameRequest, ReadyMarksAndTheZeroFpsRule) {
    struct Row {
        bool arrived;
        uint8_t mark;
        int mode;
        uint32_t fps;
        bool running;
        FrameRequest expected;
    };
    const Row rows[] = {
        {true, '$', 1, 30, true, FrameRequest::Grab},
        {true, '#', 2, 0, false, FrameRequest::Grab},
        {true, '!', 1, 0, true, FrameRequest::None},  // neither mark: nothing, even at 0 fps
        {true, 0, 1, 0, true, FrameRequest::None},
        {false, 0, 1, 0, true, FrameRequest::GrabAtZeroFps},
        {false, 0, 2, 0, true, FrameRequest::None},
        {false, 0, 1, 5, true, FrameRequest::None},
        {false, 0, 1, 0, false, FrameRequest::None},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(NextFrameRequest(r.arrived, r.mark, r.mode, r.fps, r.running), r.expected)
            << r.arrived << " " << int(r.mark) << " " << r.mode << " " << r.fps << " " << r.running;
    }
}

TEST(ImagingSerial, InstanceTagsAndTheirMatch) {
    EXPECT_EQ(GetImagingInstanceTag(L"\\\\?\\usb#vid_2560&pid_c1d0&mi_00#7&2b3c1d&0&0000#{65e8773d}"), L"7&2B3C1D&0");
    EXPECT_EQ(GetImagingInstanceTag(L"\\\\?\\usb#vid_2560&pid_c1d0&mi_00#7&2b"), L"7&2B");
    // Bounded: the path ends at, or just behind, the tag.
    EXPECT_EQ(GetImagingInstanceTag(L"x#mi_00#"), L"");
    EXPECT_EQ(GetImagingInstanceTag(L"x#mi_0"), L"");
    EXPECT_EQ(GetImagingInstanceTag(L"mi_"), L"");
    EXPECT_EQ(GetImagingInstanceTag(L"\\\\?\\usb#vid_2560&pid_c1d0#5&123#{65e8773d}"), L"");
    EXPECT_TRUE(ImagingTagsMatch(L"7&2B3C1D&0", L"7&2b3c1d&0"));
    EXPECT_FALSE(ImagingTagsMatch(L"7&2B3C1D&0", L"7&2B3C1D&1"));
    // Two devices without "MI_" have empty tags: they do not match each other.
    EXPECT_FALSE(ImagingTagsMatch(L"", L""));
}

TEST(ImagingSerial, SerialOfTheParentId) {
    ImagingSerial s = SerialFromParentId(L"USB\\VID_2560&PID_C1D0\\12345abc");
    EXPECT_TRUE(s.found);
    EXPECT_EQ(s.text, L"12345ABC");
    s = SerialFromParentId(L"USB\\VID_2560&PID_C1D0\\0123456789XYZ");
    EXPECT_EQ(s.text, L"0123456789");
    // Windows' own instance IDs carry '&': "00".
    s = SerialFromParentId(L"USB\\VID_2560&PID_C1D0\\6&1A2B3C&0&1");
    EXPECT_EQ(s.text, L"00");
    EXPECT_EQ(s.ampersandPosition, 2);
    // Bounded cuts and IDs without "PID_".
    s = SerialFromParentId(L"USB\\VID_2560&PID_C1D0");
    EXPECT_TRUE(s.found);
    EXPECT_EQ(s.text, L"");
    s = SerialFromParentId(L"PID_");
    EXPECT_EQ(s.text, L"");
    s = SerialFromParentId(L"ROOT\\MEDIA\\0000");
    EXPECT_FALSE(s.found);
    EXPECT_EQ(s.text, L"");
}
