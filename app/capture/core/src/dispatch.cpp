/*
 * Turns the camera, format, frame size and system flags of a DispatchInput into a GraphPlan that
 * describes the preview graph; nothing is built here. PlanPreviewGraph settles the renderer and
 * the Smart Tee, then takes the body from the first test that holds: format, camera, still pin.
 * With a still pin, StillBranchBody serves the cameras and frame sizes that have plans of their
 * own and hands the rest to FormatTable. The functions share no state, so a plan depends on its
 * input alone, but the order of the tests decides which rule wins.
 */
#include "capture_core/dispatch.h"

#include "ostrel/camera_enum.h"

namespace capture {

namespace {

constexpr const wchar_t* kDefaultFailed = L"BuilGraphForDefault failed\n";
constexpr const wchar_t* kSorethSuccess = L"BuildPrieviewGraph: BuildGraphForSorethCamera success  \n";

// Sets only the builder, filter, name and failure log. Pin, flag, pre-action, success log and
// fatal keep the values BodyPlan starts with, so callers that need others must assign them
// afterwards.
BodyPlan Call(Builder builder, Node filter = Node::None, const wchar_t* name = nullptr, const wchar_t* failure = nullptr) {
    BodyPlan body;
    body.builder = builder;
    body.filter = filter;
    body.name = name;
    body.failureLog = failure;
    return body;
}

// The pin says where the connection starts: the grabber's output for CameraDovran with YUY2, whose
// plan also asks for a preview grabber, and the capture pin in the other uses.
BodyPlan DefaultBuilder(Node pin) {
    BodyPlan body = Call(Builder::SodaliteUSB, Node::None, nullptr, kDefaultFailed);
    body.pin = pin;
    return body;
}

// The MJPEG decoder of cameras 17 and 38: ffdshow for high resolutions on Windows 7, otherwise the
// MJPEG decompressor behind a Smart Tee. Neither failure stops the graph.
BodyPlan DecoderChoice(const DispatchInput& in) {
    // Both conditions are needed: high resolution without Windows 7 still takes the MJPEG
    // decompressor, with flag 1. For MJPG, this same pair makes PlanPreviewGraph leave out the
    // Smart Tee, so flag 0 and a missing tee go together.
    const bool ffdshow = in.highResolution && in.windows7;
    BodyPlan body = ffdshow ? Call(Builder::SorethCamera, Node::FFDShowDecoder, L"FFDSHOW Decoder Filter")
                            : Call(Builder::SorethCamera, Node::MjpegDecompressor, L"MJPEG Decompressor Filter");
    body.flag = ffdshow ? 0 : 1;
    if (ffdshow && in.camera == CameraHematite) body.preLog = L"BuildPrieviewGraph:ISwindows 7 Graph  success  \n";
    body.successLog = kSorethSuccess;
    body.fatal = false;
    return body;
}

// Requested for UYVY only, by CameraDovran and by CameraHematite at its still size. Neither meets
// a condition that drops the Smart Tee, so flag can be a fixed 1 here, unlike in DecoderChoice.
BodyPlan AviDecoderBehindSmartTee() {
    BodyPlan body = Call(Builder::SorethCamera, Node::AviDecompressor, L"AVI Decompressor Filter");
    body.flag = 1;
    body.successLog = kSorethSuccess;
    body.fatal = false;
    return body;
}

// The deinterlace family's row: deinterlace YUY2 and UYVY, decompress MJPG (whose failure tells the
// user about the codec), connect nothing more for other formats.
BodyPlan DeinterlaceRow(VideoFormatEnum format) {
    if (format == VideoFormat_YUY2 || format == VideoFormat_UYVY) {
        return Call(Builder::TransformFilter, Node::Deinterlacer, L"Zelkor Deinterlace Filter");
    }
    if (format == VideoFormat_MJPG) {
        BodyPlan body = Call(Builder::TransformFilter, Node::AviDecompressor, L"AVI Decompressor Filter");
        body.codecNotice = true;
        return body;
    }
    // The untouched BodyPlan is a valid answer, not an error: Y16 on CameraRhyolite without a
    // still pin ends here, for example.
    return BodyPlan{};
}

// Y16, Y8 and BY8 are tested before most camera rules, so a deinterlace family camera or
// CameraDovran delivering Y8 gets the mono transform and not its own row. Moving a camera test up
// would change those plans.
BodyPlan FormatTable(const DispatchInput& in) {
    const int camera = in.camera;
    if (in.format == VideoFormat_Y16) {
        if (camera == CameraNephrite) return Call(Builder::NephriteY16);
        return Call(Builder::TransformFilter, Node::Transform, camera == CameraMirel ? L"dualds" : L"mono16ds");
    }
    if (in.format == VideoFormat_Y8) {
        BodyPlan body = Call(Builder::CustomTransformFilter, Node::Transform, L"mono8ds");
        body.pre = PreAction::CreateMono8;
        return body;
    }
    if (in.format == VideoFormat_BY8) return Call(Builder::CustomTransformFilter, Node::Transform, L"mosaic8ds");
    // CameraMirel uses the same transform for RGB24 as for Y16 above; its other formats fall
    // through to the default builder unless they are Y8 or BY8.
    if (camera == CameraMirel && in.format == VideoFormat_RGB24) {
        return Call(Builder::TransformFilter, Node::Transform, L"dualds");
    }
    if (camera == CameraDovran) {
        BodyPlan body;
        if (in.format == VideoFormat_YUY2) {
            body = DefaultBuilder(Node::GrabberOutputPin);
        } else if (in.format == VideoFormat_MJPG) {
            body = DecoderChoice(in);
        } else if (in.format == VideoFormat_UYVY) {
            body = AviDecoderBehindSmartTee();
        }
        // Applies to whatever format reached this block, even one that matched no branch: RGB24
        // leaves the body as constructed but still asks for the grabber and the high resolution
        // reset.
        body.pre = PreAction::AddPreviewGrabber;
        body.clearHighResolution = true;
        return body;
    }
    if (IsDeinterlaceFamily(camera)) return DeinterlaceRow(in.format);
    return DefaultBuilder(Node::CapturePin);
}

// Goes from the most specific rule to the most general: cameras with their own builder whatever
// the format, then camera with format or frame size, then FormatTable.
BodyPlan StillBranchBody(const DispatchInput& in) {
    switch (in.camera) {
        case CameraMagnetite:
            return Call(Builder::Magnetite, Node::None, nullptr, L"BuildGraphForMagnetite Failed \r\n");
        case CameraQuartzite:
            return Call(Builder::Quartzite, Node::None, nullptr, L"BuildGraphForQuartzite Failed \r\n");
        case CameraRhodonite:
        case CameraSpinel:
            return Call(Builder::Rhodonite, Node::None, nullptr, L"BuildGraphForRhodonite Failed \r\n");
        case CameraGarnet:
            return Call(Builder::Garnet, Node::None, nullptr, L"BuildGraphForIRandRGB Failed \r\n");
        case CameraDolomite:
        case CameraRealgar:
        case CameraDiopside:
        case CameraEnstatite:
        case CameraFluorite:
            return Call(Builder::RAW10Devices, Node::None, nullptr, L"BuildGraphForRAW10Devices Failed \r\n");
        default:
            break;
    }
    if (in.camera == CameraWulfenite && in.format == VideoFormat_Y16) {
        // Both dimensions must match for the combined builder; any other Y16 size goes to the
        // RAW10 one. CameraWulfenite in other formats skips this block and is planned by
        // FormatTable.
        const bool combined = in.width == kWulfeniteCombinedWidth && in.height == kWulfeniteCombinedHeight;
        BodyPlan body = combined ? Call(Builder::Wulfenite, Node::None, nullptr, L"BuildGraphForWulfenite Failed \r\n")
                                 : Call(Builder::Wulfenite_RAW10, Node::None, nullptr,
                                        L"BuildGraphForWulfenite_RAW10 Failed \r\n");
        body.successLog = L"BuildGraphFor wulfenite cam \r\n";
        return body;
    }
    // Only this exact size is special. At any other size CameraHematite reaches FormatTable and is
    // treated as a member of the deinterlace family.
    if (in.camera == CameraHematite && in.width == kHematiteStillWidth && in.height == kHematiteStillHeight) {
        BodyPlan body;
        if (in.format == VideoFormat_UYVY) {
            // UYVY depends on globalHighResolution, while DecoderChoice below reads
            // highResolution. They are separate inputs, so keep them apart when editing.
            body = in.globalHighResolution ? AviDecoderBehindSmartTee()
                                           : Call(Builder::TransformFilter, Node::Deinterlacer, L"Zelkor Deinterlace Filter");
        } else if (in.format == VideoFormat_MJPG) {
            body = DecoderChoice(in);
            body.clearHighResolution = true;
        }
        // Set after the format branches because each of them replaces the whole body; an earlier
        // assignment would be lost. Formats other than UYVY and MJPG get the grabber and nothing
        // else.
        body.pre = PreAction::AddPreviewGrabber;
        return body;
    }
    return FormatTable(in);
}

}  // namespace

// FormatTable asks this only after its raw format, CameraMirel and CameraDovran rules, so
// membership matters just for what those leave over. Adding a camera changes its plan with a still
// pin; without one, only CameraRhyolite gets a deinterlace row.
bool IsDeinterlaceFamily(int camera) {
    switch (camera) {
        case CameraAgate:
        case CameraXenotime:
        case CameraKyanite:
        case CameraBeryl:
        case CameraJasper:
        case CameraUnakite:
        case CameraTourmaline:
        case CameraLazurite:
        case CameraZircon:
        case CameraEpidote:
        case CameraBasalt:
        case CameraVariscite:
        case CameraHematite:
        case CameraPrehnite:
        case CameraRhyolite:
        case CameraAndesite:
            return true;
        default:
            return false;
    }
}

GraphPlan PlanPreviewGraph(const DispatchInput& in) {
    GraphPlan plan;
    const bool hematiteStillSize =
        in.camera == CameraHematite && in.width == kHematiteStillWidth && in.height == kHematiteStillHeight;
    // Decided before the body and without looking at the still pin, so CameraHematite at its still
    // size with MJPG gets the default renderer either way. When neither test holds, the renderer
    // stays as GraphPlan initialises it.
    if (in.camera == CameraDovran) {
        plan.renderer = RendererKind::DefaultAndEnhanced;
    } else if (hematiteStillSize && (in.globalHighResolution || in.format == VideoFormat_MJPG)) {
        plan.renderer = RendererKind::Default;
    }
    plan.smartTee = !(in.camera == CameraFluorite || in.camera == CameraGarnet ||
                      (in.format == VideoFormat_MJPG && in.highResolution && in.windows7));

    // Format outranks camera here: NV12 from CameraRutile, or from a camera with a still pin,
    // takes this builder, and stillBranch is not set.
    if (in.format == VideoFormat_NV12 || in.format == VideoFormat_I420) {
        plan.body = Call(Builder::NV12_I420, Node::None, nullptr, L"BuildGraphForNV12_I420 Failed \r\n");
    } else if (in.camera == CameraRutile) {
        plan.body = Call(Builder::RutileUSB, Node::None, nullptr, L"BuildGraphForRutileUSB Failed \r\n");
    } else if (in.stillPin) {
        plan.stillBranch = true;
        switch (in.camera) {
            case CameraMagnetite:
            case CameraDolomite:
            case CameraRealgar:
            case CameraDiopside:
            case CameraEnstatite:
            case CameraFluorite:
            case CameraGarnet:
                plan.addStillGrabber = false;  // their builders add the still grabber themselves
                break;
            default:
                // Having a builder of one's own is not enough to be listed above: CameraQuartzite,
                // CameraRhodonite and CameraSpinel come here and rely on the plan for their still
                // grabber.
                plan.addStillGrabber = true;
        }
        plan.body = StillBranchBody(in);
    } else if (in.camera == CameraRhyolite) {
        plan.body = DeinterlaceRow(in.format);
    } else {
        plan.body = DefaultBuilder(Node::CapturePin);
    }
    return plan;
}

}  // namespace capture
