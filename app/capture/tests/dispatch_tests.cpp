// The preview dispatch, row by row: renderer, Smart Tee, still branch and the builder call each
// camera type and format gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <string>

#include "capture_core/dispatch.h"
#include "ostrel/camera_enum.h"

using namespace capture;

namespace {

// Checks the planning step of the preview on its own: each test builds a DispatchInput, passes it
// to PlanPreviewGraph and compares the returned GraphPlan field by field, so no camera or filter
// graph takes part. Two tables split the plan between them, one for the builder call in plan.body,
// the other for the renderer, Smart Tee and still branch decided around it. Two smaller tests pin
// exact log texts and the membership of the deinterlace family. Wide strings from the plan pass
// through Text first, so a null pointer compares as "(null)" and failures print readably.
std::string Text(const wchar_t* w) {
    if (!w) return "(null)";
    std::string s;
    for (; *w; ++w) s += static_cast<char>(*w);
    return s;
}

// One input and the whole plan.body expected for it. The rows are positional initialisers, so a
// field added or moved here must be added or moved in every row; the three bools in a row would
// swap without a compile error.
struct Row {
    const char* what;
    DispatchInput in;
    // None is a real expectation, not a gap: Hematite YUY2 at 4640 x 3480 and Dovran RGB24 get no
    // builder, and their other fields are still compared.
    Builder builder;
    // Goes together with name: rows that expect a filter give its display name too, and rows with
    // kNo here have a null name.
    Node filter;
    const char* name;
    // Set only in the SodaliteUSB rows: GrabberOutputPin for Dovran YUY2, CapturePin for the rest.
    Node pin;
    // 1 in the SorethCamera rows that use the MJPEG or AVI decompressor, 0 in those that use
    // FFDSHOW and in every other row.
    int flag;
    PreAction pre;
    // False exactly in the SorethCamera rows of this table; rows that expect no builder at all
    // still have it true.
    bool fatal;
    // True only where MJPG goes through TransformFilter with the AVI decompressor: the deinterlace
    // family row and Rhyolite without a still pin.
    bool codecNotice;
    // Not tied to the high resolution inputs: Dovran YUY2 expects it with both of them off, while
    // Hematite UYVY with the global one on does not.
    bool clearHighRes;
    // Null means the plan must carry no failure text, which is a different result from an empty
    // text.
    const char* failureLog;
};

// The defaults describe the plain case: a still pin, 640 x 480, not Windows 7, no high resolution.
// A row spells out only what steers it away from that. The last three arguments are all bools, so
// their order matters: "true, true" after the size is Windows 7 with highRes, while "false, false,
// true" is globalHighRes alone.
DispatchInput In(int camera, VideoFormatEnum format, bool still = true, int w = 640, int h = 480, bool win7 = false,
                 bool highRes = false, bool globalHighRes = false) {
    DispatchInput in;
    in.camera = camera;
    in.format = format;
    in.stillPin = still;
    in.width = w;
    in.height = h;
    in.windows7 = win7;
    in.highResolution = highRes;
    // Kept apart from highResolution because the rows use them for different choices: this one
    // moves Hematite UYVY at 4640 x 3480 from the deinterlacer to the AVI decompressor, the other
    // goes with Windows 7 in the FFDSHOW rows.
    in.globalHighResolution = globalHighRes;
    return in;
}

// Stands for both "no filter" and "no pin" in the rows, since both columns are of type Node.
constexpr Node kNo = Node::None;
constexpr PreAction kNone = PreAction::None;
// Shared by the SodaliteUSB rows. It is compared character for character with the plan's text, so
// the spelling and the single newline at the end must stay in step with the dispatch.
const char* kDefaultFailed = "BuilGraphForDefault failed\n";

}  // namespace

TEST(Dispatch, EveryRowChoosesItsBuilder) {
    // Each row is planned on its own, so their order has no effect on the result. Neighbouring
    // rows often differ in one input to show what that input decides: Wulfenite Y16 gets the
    // combined builder at 4440 x 2160 and the RAW10 one at 3840 x 1350, so the sizes are part of
    // the case.
    const Row rows[] = {
        // Checked before the camera type and the still pin.
        {"NV12", In(CameraAgate, VideoFormat_NV12), Builder::NV12_I420, kNo, nullptr, kNo, 0, kNone, true, false, false,
         "BuildGraphForNV12_I420 Failed \r\n"},
        {"I420 on the Rutile camera", In(CameraRutile, VideoFormat_I420), Builder::NV12_I420, kNo, nullptr, kNo, 0, kNone,
         true, false, false, "BuildGraphForNV12_I420 Failed \r\n"},
        {"Rutile", In(CameraRutile, VideoFormat_H264), Builder::RutileUSB, kNo, nullptr, kNo, 0, kNone, true, false,
         false, "BuildGraphForRutileUSB Failed \r\n"},
        // Still branch by camera type.
        {"Magnetite", In(CameraMagnetite, VideoFormat_YUY2), Builder::Magnetite, kNo, nullptr, kNo, 0, kNone, true,
         false, false, "BuildGraphForMagnetite Failed \r\n"},
        {"Quartzite", In(CameraQuartzite, VideoFormat_MJPG), Builder::Quartzite, kNo, nullptr, kNo, 0, kNone, true,
         false, false, "BuildGraphForQuartzite Failed \r\n"},
        {"Rhodonite", In(CameraRhodonite, VideoFormat_Y8), Builder::Rhodonite, kNo, nullptr, kNo, 0, kNone, true, false,
         false, "BuildGraphForRhodonite Failed \r\n"},
        {"Spinel", In(CameraSpinel, VideoFormat_Y12), Builder::Rhodonite, kNo, nullptr, kNo, 0, kNone, true, false,
         false, "BuildGraphForRhodonite Failed \r\n"},
        {"Garnet", In(CameraGarnet, VideoFormat_UYVY), Builder::Garnet, kNo, nullptr, kNo, 0, kNone, true, false, false,
         "BuildGraphForIRandRGB Failed \r\n"},
        {"Wulfenite combined", In(CameraWulfenite, VideoFormat_Y16, true, 4440, 2160), Builder::Wulfenite, kNo, nullptr,
         kNo, 0, kNone, true, false, false, "BuildGraphForWulfenite Failed \r\n"},
        {"Wulfenite RAW10", In(CameraWulfenite, VideoFormat_Y16, true, 3840, 1350), Builder::Wulfenite_RAW10, kNo,
         nullptr, kNo, 0, kNone, true, false, false, "BuildGraphForWulfenite_RAW10 Failed \r\n"},
        {"Wulfenite UYVY takes the format table", In(CameraWulfenite, VideoFormat_UYVY), Builder::SodaliteUSB, kNo,
         nullptr, Node::CapturePin, 0, kNone, true, false, false, kDefaultFailed},
        {"Dolomite", In(CameraDolomite, VideoFormat_Y16), Builder::RAW10Devices, kNo, nullptr, kNo, 0, kNone, true,
         false, false, "BuildGraphForRAW10Devices Failed \r\n"},
        {"Fluorite", In(CameraFluorite, VideoFormat_Y8), Builder::RAW10Devices, kNo, nullptr, kNo, 0, kNone, true, false,
         false, "BuildGraphForRAW10Devices Failed \r\n"},
        // Hematite at its still size.
        {"Hematite 4640 YUY2", In(CameraHematite, VideoFormat_YUY2, true, 4640, 3480), Builder::None, kNo, nullptr, kNo,
         0, PreAction::AddPreviewGrabber, true, false, false, nullptr},
        {"Hematite 4640 UYVY", In(CameraHematite, VideoFormat_UYVY, true, 4640, 3480), Builder::TransformFilter,
         Node::Deinterlacer, "Zelkor Deinterlace Filter", kNo, 0, PreAction::AddPreviewGrabber, true, false, false,
         nullptr},
        {"Hematite 4640 UYVY high resolution", In(CameraHematite, VideoFormat_UYVY, true, 4640, 3480, false, false, true),
         Builder::SorethCamera, Node::AviDecompressor, "AVI Decompressor Filter", kNo, 1, PreAction::AddPreviewGrabber,
         false, false, false, nullptr},
        {"Hematite 4640 MJPG", In(CameraHematite, VideoFormat_MJPG, true, 4640, 3480), Builder::SorethCamera,
         Node::MjpegDecompressor, "MJPEG Decompressor Filter", kNo, 1, PreAction::AddPreviewGrabber, false, false, true,
         nullptr},
        {"Hematite 4640 MJPG Windows 7", In(CameraHematite, VideoFormat_MJPG, true, 4640, 3480, true, true),
         Builder::SorethCamera, Node::FFDShowDecoder, "FFDSHOW Decoder Filter", kNo, 0, PreAction::AddPreviewGrabber,
         false, false, true, nullptr},
        {"Hematite other size: deinterlace family", In(CameraHematite, VideoFormat_YUY2), Builder::TransformFilter,
         Node::Deinterlacer, "Zelkor Deinterlace Filter", kNo, 0, kNone, true, false, false, nullptr},
        // The format table.
        {"Nephrite Y16", In(CameraNephrite, VideoFormat_Y16), Builder::NephriteY16, kNo, nullptr, kNo, 0, kNone, true,
         false, false, nullptr},
        {"Mirel Y16", In(CameraMirel, VideoFormat_Y16), Builder::TransformFilter, Node::Transform, "dualds", kNo, 0,
         kNone, true, false, false, nullptr},
        {"Y16 elsewhere", In(CameraTopaz, VideoFormat_Y16), Builder::TransformFilter, Node::Transform, "mono16ds", kNo, 0,
         kNone, true, false, false, nullptr},
        {"Y8", In(CameraAgate, VideoFormat_Y8), Builder::CustomTransformFilter, Node::Transform, "mono8ds", kNo, 0,
         PreAction::CreateMono8, true, false, false, nullptr},
        {"BY8", In(CameraAzuriteCH, VideoFormat_BY8), Builder::CustomTransformFilter, Node::Transform, "mosaic8ds", kNo,
         0, kNone, true, false, false, nullptr},
        {"Mirel RGB24", In(CameraMirel, VideoFormat_RGB24), Builder::TransformFilter, Node::Transform, "dualds", kNo, 0,
         kNone, true, false, false, nullptr},
        {"Dovran YUY2", In(CameraDovran, VideoFormat_YUY2), Builder::SodaliteUSB, kNo, nullptr, Node::GrabberOutputPin, 0,
         PreAction::AddPreviewGrabber, true, false, true, kDefaultFailed},
        {"Dovran MJPG", In(CameraDovran, VideoFormat_MJPG), Builder::SorethCamera, Node::MjpegDecompressor,
         "MJPEG Decompressor Filter", kNo, 1, PreAction::AddPreviewGrabber, false, false, true, nullptr},
        {"Dovran MJPG Windows 7 high resolution", In(CameraDovran, VideoFormat_MJPG, true, 640, 480, true, true),
         Builder::SorethCamera, Node::FFDShowDecoder, "FFDSHOW Decoder Filter", kNo, 0, PreAction::AddPreviewGrabber,
         false, false, true, nullptr},
        {"Dovran UYVY", In(CameraDovran, VideoFormat_UYVY), Builder::SorethCamera, Node::AviDecompressor,
         "AVI Decompressor Filter", kNo, 1, PreAction::AddPreviewGrabber, false, false, true, nullptr},
        {"Dovran RGB24", In(CameraDovran, VideoFormat_RGB24), Builder::None, kNo, nullptr, kNo, 0,
         PreAction::AddPreviewGrabber, true, false, true, nullptr},
        {"deinterlace family YUY2", In(CameraKyanite, VideoFormat_YUY2), Builder::TransformFilter, Node::Deinterlacer,
         "Zelkor Deinterlace Filter", kNo, 0, kNone, true, false, false, nullptr},
        {"deinterlace family UYVY", In(CameraAndesite, VideoFormat_UYVY), Builder::TransformFilter, Node::Deinterlacer,
         "Zelkor Deinterlace Filter", kNo, 0, kNone, true, false, false, nullptr},
        {"deinterlace family MJPG", In(CameraEpidote, VideoFormat_MJPG), Builder::TransformFilter,
         Node::AviDecompressor, "AVI Decompressor Filter", kNo, 0, kNone, true, true, false, nullptr},
        {"deinterlace family RGB24", In(CameraPrehnite, VideoFormat_RGB24), Builder::None, kNo, nullptr, kNo, 0, kNone,
         true, false, false, nullptr},
        {"any other camera", In(CameraTopaz, VideoFormat_YUY2), Builder::SodaliteUSB, kNo, nullptr, Node::CapturePin, 0,
         kNone, true, false, false, kDefaultFailed},
        {"not one of ours", In(CameraNone, VideoFormat_MJPG), Builder::SodaliteUSB, kNo, nullptr, Node::CapturePin, 0,
         kNone, true, false, false, kDefaultFailed},
        // Without a still pin.
        {"Rhyolite without still pin", In(CameraRhyolite, VideoFormat_UYVY, false), Builder::TransformFilter,
         Node::Deinterlacer, "Zelkor Deinterlace Filter", kNo, 0, kNone, true, false, false, nullptr},
        {"Rhyolite MJPG without still pin", In(CameraRhyolite, VideoFormat_MJPG, false), Builder::TransformFilter,
         Node::AviDecompressor, "AVI Decompressor Filter", kNo, 0, kNone, true, true, false, nullptr},
        {"no still pin", In(CameraBeryl, VideoFormat_YUY2, false), Builder::SodaliteUSB, kNo, nullptr, Node::CapturePin,
         0, kNone, true, false, false, kDefaultFailed},
        {"Magnetite without still pin", In(CameraMagnetite, VideoFormat_YUY2, false), Builder::SodaliteUSB, kNo, nullptr,
         Node::CapturePin, 0, kNone, true, false, false, kDefaultFailed},
    };
    for (const Row& row : rows) {
        // Adds the row's label to any failure inside this pass of the loop. Without it a failure
        // would show only the line of the EXPECT, which all rows share.
        SCOPED_TRACE(row.what);
        const GraphPlan plan = PlanPreviewGraph(row.in);
        // EXPECT rather than ASSERT, so one wrong field doesn't hide the other fields or the rows
        // after it.
        EXPECT_EQ(plan.body.builder, row.builder);
        EXPECT_EQ(plan.body.filter, row.filter);
        // The plan's null and the row's null both become "(null)", so a missing name matches only
        // a missing name. Comparing as std::string also checks the characters and not the
        // pointers.
        EXPECT_EQ(Text(plan.body.name), row.name ? row.name : "(null)");
        EXPECT_EQ(plan.body.pin, row.pin);
        EXPECT_EQ(plan.body.flag, row.flag);
        EXPECT_EQ(plan.body.pre, row.pre);
        EXPECT_EQ(plan.body.fatal, row.fatal);
        EXPECT_EQ(plan.body.codecNotice, row.codecNotice);
        EXPECT_EQ(plan.body.clearHighResolution, row.clearHighRes);
        EXPECT_EQ(Text(plan.body.failureLog), row.failureLog ? row.failureLog : "(null)");
    }
}

// Covers the plan's fields outside body. Tee and still grabber are independent, and the cases show
// it: Fluorite has neither, Magnetite has the tee without the grabber, and Topaz MJPG in high
// resolution on Windows 7 has the grabber without the tee.
TEST(Dispatch, RendererSmartTeeAndStillBranch) {
    struct Case {
        const char* what;
        DispatchInput in;
        RendererKind renderer;
        bool smartTee;
        // False in three cases for two reasons: the camera has no still pin, or Rutile or NV12 was
        // chosen before the still pin was looked at.
        bool stillBranch;
        // Can be false while stillBranch is true, as for Garnet and Dolomite; with stillBranch
        // false it is false in every case here.
        bool addStillGrabber;
    };
    const Case cases[] = {
        {"default", In(CameraTopaz, VideoFormat_YUY2), RendererKind::Enhanced, true, true, true},
        {"Dovran: default renderer beside the enhanced one", In(CameraDovran, VideoFormat_YUY2),
         RendererKind::DefaultAndEnhanced, true, true, true},
        {"Hematite 4640 MJPG", In(CameraHematite, VideoFormat_MJPG, true, 4640, 3480), RendererKind::Default, true, true,
         true},
        {"Hematite 4640 UYVY high resolution", In(CameraHematite, VideoFormat_UYVY, true, 4640, 3480, false, false, true),
         RendererKind::Default, true, true, true},
        {"Hematite 4640 UYVY", In(CameraHematite, VideoFormat_UYVY, true, 4640, 3480), RendererKind::Enhanced, true, true,
         true},
        {"Fluorite: no Smart Tee", In(CameraFluorite, VideoFormat_Y8), RendererKind::Enhanced, false, true, false},
        {"Garnet: no Smart Tee", In(CameraGarnet, VideoFormat_UYVY), RendererKind::Enhanced, false, true, false},
        {"MJPG high resolution on Windows 7: no Smart Tee", In(CameraTopaz, VideoFormat_MJPG, true, 640, 480, true, true),
         RendererKind::Enhanced, false, true, true},
        {"MJPG high resolution elsewhere", In(CameraTopaz, VideoFormat_MJPG, true, 640, 480, false, true),
         RendererKind::Enhanced, true, true, true},
        {"Magnetite adds its own still grabber", In(CameraMagnetite, VideoFormat_YUY2), RendererKind::Enhanced, true,
         true, false},
        {"Dolomite adds its own still grabber", In(CameraDolomite, VideoFormat_Y16), RendererKind::Enhanced, true, true,
         false},
        {"Rutile never reaches the still branch", In(CameraRutile, VideoFormat_MJPG), RendererKind::Enhanced, true, false,
         false},
        {"NV12 never reaches the still branch", In(CameraTopaz, VideoFormat_NV12), RendererKind::Enhanced, true, false,
         false},
        {"no still pin", In(CameraTopaz, VideoFormat_YUY2, false), RendererKind::Enhanced, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GraphPlan plan = PlanPreviewGraph(c.in);
        EXPECT_EQ(plan.renderer, c.renderer);
        EXPECT_EQ(plan.smartTee, c.smartTee);
        EXPECT_EQ(plan.stillBranch, c.stillBranch);
        EXPECT_EQ(plan.addStillGrabber, c.addStillGrabber);
    }
}

TEST(Dispatch, DecoderChoiceLogs) {
    // Needs all of these inputs together: MJPG at 4640 x 3480 with Windows 7 and highRes both true
    // is the table's FFDSHOW row for Hematite. Dropping the last two would select the MJPEG
    // decompressor instead.
    const GraphPlan win7 = PlanPreviewGraph(In(CameraHematite, VideoFormat_MJPG, true, 4640, 3480, true, true));
    // The log texts are matched exactly, including spelling, double spaces and the trailing
    // newline.
    EXPECT_EQ(Text(win7.body.preLog), "BuildPrieviewGraph:ISwindows 7 Graph  success  \n");
    EXPECT_EQ(Text(win7.body.successLog), "BuildPrieviewGraph: BuildGraphForSorethCamera success  \n");
    // The same Windows 7 and highRes flags as above, and also an FFDSHOW row in the table, so the
    // missing line comes from the camera and not from another decoder.
    const GraphPlan dovran = PlanPreviewGraph(In(CameraDovran, VideoFormat_MJPG, true, 640, 480, true, true));
    EXPECT_EQ(dovran.body.preLog, nullptr);  // only camera 38 logs the Windows 7 line
    // The size selects the combined-frame builder, whose success text is the one expected below.
    const GraphPlan wulfenite = PlanPreviewGraph(In(CameraWulfenite, VideoFormat_Y16, true, 4440, 2160));
    EXPECT_EQ(Text(wulfenite.body.successLog), "BuildGraphFor wulfenite cam \r\n");
}

TEST(Dispatch, DeinterlaceFamilyIsTheListedTypes) {
    // Written as plain numbers rather than enum names, so renumbering the camera types makes this
    // test fail instead of silently moving the family.
    const int family[] = {10, 11, 12, 13, 14, 16, 19, 24, 25, 32, 33, 34, 38, 40, 44, 47};
    // Runs through 52 values, from below zero to past the last listed type, 47. The 16 listed must
    // be accepted and the other 36 refused: 16 is found in the list and expects true, 15 is not
    // and expects false. A camera type above 50 is checked only if this bound is raised.
    for (int camera = -1; camera <= 50; ++camera) {
        const bool listed = std::find(std::begin(family), std::end(family), camera) != std::end(family);
        // The camera number is streamed into the message because this loop has no trace label to
        // tell which value failed.
        EXPECT_EQ(IsDeinterlaceFamily(camera), listed) << camera;
    }
}
