// Times every per-frame kernel at 1920x1080 on one thread, at each instruction-set level this
// processor runs, beside its reference measured in the same run (OpenCV's and swscale's same
// conversion, memcpy of the kernel's output), and prints the ratio (reference time / ours: above
// 1 is ours faster) and whether the kernel's goal is met.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <utility>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include "avgrabds/yuv_packing.h"
#include "bayer_core/bayer_properties.h"
#include "bayer_core/image_processing8.h"
#include "bench_core8.h"
#include "capture_core/still_convert.h"
#include "frame_convert.h"
#include "ostrel/simd_level.h"
#include "ostrel_aux/kernels.h"
#include "rgbirsplit/rgbir_split.h"

namespace {

constexpr uint32_t kWidth = 1920;
constexpr uint32_t kHeight = 1080;
// The size_t operand makes this product, and the buffer sizes built from it, size_t arithmetic:
// 2,073,600 pixels, so four bytes a pixel come to 8,294,400.
constexpr size_t kPixels = size_t{kWidth} * kHeight;

// With the warm-up, each piece of work runs 42 times at every level timed.
constexpr int kRuns = 41;

// A steady clock cannot jump when the system time is adjusted. The cost of the std::function call
// is inside the measurement, equally for our kernels and the references.
double CallMs(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The fastest of kRuns calls of each piece of work, the pieces called in turn (ours, then each
// reference, again and again), so that all of them meet the same load on a shared machine: the
// fastest call is the one the other processes disturbed least.
std::vector<double> FastestMs(const std::vector<const std::function<void()>*>& works) {
    // The start value is larger than any real time, so the first timed call replaces it.
    std::vector<double> fastest(works.size(), 1e30);
    for (const auto* work : works) (*work)();  // warm-up
    for (int i = 0; i < kRuns; ++i) {
        // Result k belongs to works[k]; main relies on this order to tell our time from the
        // references' times.
        for (size_t k = 0; k < works.size(); ++k) fastest[k] = std::min(fastest[k], CallMs(*works[k]));
    }
    return fastest;
}

// The seed alone decides the bytes, so every run of the program times the kernels on the same
// data.
std::vector<uint8_t> Random(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(rng());
    return v;
}

// Buffers live for the whole run, so no row pays for first-touch page faults.
std::vector<uint8_t>& Buffer(size_t n) {
    // The rows' lambdas keep references to these vectors. Holding each one through a unique_ptr
    // keeps its address fixed when the outer vector grows and moves its elements.
    static std::vector<std::unique_ptr<std::vector<uint8_t>>> buffers;
    // The seed is the buffer's position counted from 1, so each buffer starts with its own random
    // sequence. Filling it also touches its pages before any timing starts.
    buffers.push_back(std::make_unique<std::vector<uint8_t>>(Random(n, static_cast<uint32_t>(buffers.size() + 1))));
    return *buffers.back();
}

// A memcpy of `bytes`, the reference of the kernels that only move bytes about.
std::function<void()> Memcpy(size_t bytes) {
    // Both buffers are allocated here and only the copy is in the returned function, so the
    // reference time holds no allocation.
    std::vector<uint8_t>& from = Buffer(bytes);
    std::vector<uint8_t>& to = Buffer(bytes);
    return [&from, &to] { std::memcpy(to.data(), from.data(), from.size()); };
}

// swscale's same conversion at 1080p (point sampling: no scaling happens).
std::function<void()> Swscale(AVPixelFormat in, AVPixelFormat out, int flags = SWS_POINT) {
    // The context is built once, outside the returned function, so that swscale's setup is not
    // timed. Copies of the function share the context pointer.
    SwsContext* context = sws_getContext(kWidth, kHeight, in, kWidth, kHeight, out, flags, nullptr, nullptr, nullptr);
    // Four bytes a pixel is the largest layout used below, so one size serves every source and
    // destination format.
    std::vector<uint8_t>& src = Buffer(kPixels * 4);
    std::vector<uint8_t>& dst = Buffer(kPixels * 4);
    return [=, &src, &dst] {
        uint8_t* srcPlanes[4] = {};
        int srcStrides[4] = {};
        uint8_t* dstPlanes[4] = {};
        int dstStrides[4] = {};
        const int inW = static_cast<int>(kWidth);
        switch (in) {
        case AV_PIX_FMT_NV12:
            // NV12 keeps U and V interleaved in one plane after the luma, so that plane has the
            // full width as its stride.
            srcPlanes[0] = src.data(), srcStrides[0] = inW, srcPlanes[1] = src.data() + kPixels, srcStrides[1] = inW;
            break;
        case AV_PIX_FMT_YUV420P:
        case AV_PIX_FMT_YUV422P:
            srcPlanes[0] = src.data(), srcStrides[0] = inW;
            // V starts at 1.5 times kPixels, which fits 4:2:2 exactly. A 4:2:0 U plane fills only
            // 518,400 of the 1,036,800 bytes before V; the gap does no harm, because each plane is
            // passed by its own pointer.
            srcPlanes[1] = src.data() + kPixels, srcStrides[1] = inW / 2;
            srcPlanes[2] = src.data() + kPixels * 3 / 2, srcStrides[2] = inW / 2;
            break;
        // The remaining source formats used here are packed 4:2:2, with two bytes a pixel in a
        // single plane. A source format of another layout needs its own case.
        default: srcPlanes[0] = src.data(), srcStrides[0] = inW * 2; break;
        }
        dstPlanes[0] = dst.data();
        // Three bytes a pixel for BGR24, two for YUYV, otherwise four, as for BGR0. A new output
        // format of another size must be added here.
        dstStrides[0] = out == AV_PIX_FMT_BGR24 ? inW * 3 : (out == AV_PIX_FMT_YUYV422 ? inW * 2 : inW * 4);
        sws_scale(context, srcPlanes, srcStrides, 0, kHeight, dstPlanes, dstStrides);
    };
}

std::function<void()> OpenCvConvert(int code, int rows, int cols, int type, int outType) {
    // The matrices are shared pointers because std::function copies its target: every copy then
    // works on the same pictures instead of losing or duplicating them.
    auto in = std::make_shared<cv::Mat>(rows, cols, type);
    cv::randu(*in, 0, 255);
    // The output is always 1920x1080 even where the input has more rows, as NV12 does. outType
    // must be the type the conversion code produces, or cvtColor would reallocate the matrix on
    // its first call.
    auto out = std::make_shared<cv::Mat>(kHeight, kWidth, outType);
    return [=] { cv::cvtColor(*in, *out, code); };
}

struct Reference {
    std::string name;
    std::function<void()> run;
};

// One kernel: the work at the level the dispatch holds, its goal as the least ratio to the first
// reference, and further references printed for comparison.
struct Row {
    // Every row needs at least one reference, since main divides the first reference's time by
    // ours.
    Row(std::string name_, std::function<void()> ours_, double goalRatio_, std::string goal_,
        std::vector<Reference> references_, std::function<void(ostrel::SimdLevel)> setLevel_ = nullptr)
        : name(std::move(name_)), ours(std::move(ours_)), goalRatio(goalRatio_), goal(std::move(goal_)),
          references(std::move(references_)), setLevel(std::move(setLevel_)) {}
    std::string name;
    std::function<void()> ours;
    double goalRatio;  // 0: no goal of its own (printed for comparison)
    // Only printed: the verdict comes from goalRatio, so the two must be changed together. "within
    // 1.5x memcpy" goes with 1 / 1.5.
    std::string goal;
    std::vector<Reference> references;
    std::function<void(ostrel::SimdLevel)> setLevel;  // null: the process-wide limit
};

// Builds the whole table, with its buffers, cores and swscale contexts, before anything is timed.
// Rows are timed and printed in the order they are added here.
std::vector<Row> Rows() {
    std::vector<Row> rows;
    const int w = static_cast<int>(kWidth), h = static_cast<int>(kHeight);

    // Preview conversions.
    auto preview = [&](const char* name, mfgrab::FrameKind kind, mfgrab::ConvertFrameFn convert, int cvCode, int cvRows,
                       int cvType, AVPixelFormat swsFormat) {
        // The source stride comes from the converter's own library and sizes the source buffer
        // too, so the two agree for every frame kind.
        const int32_t stride = mfgrab::DefaultStride(kind, kWidth);
        std::vector<uint8_t>& src = Buffer(mfgrab::RequiredFrameBytes(kind, stride, kHeight));
        std::vector<uint8_t>& dst = Buffer(kPixels * 4);
        // The function outlives this call of preview, so convert and stride are captured by value;
        // the buffers may be captured by reference because they last until the program ends.
        rows.push_back({name, [&src, &dst, convert, stride] {
                            convert(dst.data(), static_cast<int32_t>(kWidth * 4), src.data(), stride, kWidth, kHeight);
                        },
                        1.0, ">= 1x OpenCV",
                        {{"OpenCV cvtColor", OpenCvConvert(cvCode, cvRows, w, cvType, CV_8UC4)},
                         {"swscale point", Swscale(swsFormat, AV_PIX_FMT_BGR0)}}});
    };
    using mfgrab::FrameKind;
    preview("frame_convert YUY2 -> X8R8G8B8", FrameKind::YUY2, mfgrab::ConvertYUY2ToX8R8G8B8, cv::COLOR_YUV2BGRA_YUY2, h,
            CV_8UC2, AV_PIX_FMT_YUYV422);
    preview("frame_convert UYVY -> X8R8G8B8", FrameKind::UYVY, mfgrab::ConvertUYVYToX8R8G8B8, cv::COLOR_YUV2BGRA_UYVY, h,
            CV_8UC2, AV_PIX_FMT_UYVY422);
    // OpenCV takes NV12 as a one-channel picture with the chroma rows below the luma: 1080 * 3 / 2
    // = 1620 rows.
    preview("frame_convert NV12 -> X8R8G8B8", FrameKind::NV12, mfgrab::ConvertNV12ToX8R8G8B8, cv::COLOR_YUV2BGRA_NV12,
            h * 3 / 2, CV_8UC1, AV_PIX_FMT_NV12);
    {
        std::vector<uint8_t>& src = Buffer(kPixels * 3);
        std::vector<uint8_t>& dst = Buffer(kPixels * 4);
        // The goal of 1 / 1.5 is about 0.667: if the memcpy takes 0.40 ms, the kernel may take up
        // to 0.60 ms.
        rows.push_back({"frame_convert RGB24 -> X8R8G8B8",
                        [&src, &dst] {
                            mfgrab::ConvertRGB24ToX8R8G8B8(dst.data(), kWidth * 4, src.data(), kWidth * 3, kWidth, kHeight);
                        },
                        1 / 1.5, "within 1.5x memcpy", {{"memcpy of the output", Memcpy(kPixels * 4)}}});
    }

    // The auxiliary filters' kernels.
    {
        using namespace ostrel::aux;
        // Sized for the larger 16-bit layout and shared by the rows below. An I420 picture fills
        // only three quarters of it, 3,110,400 of 4,147,200 bytes, and its memcpy reference copies
        // just that much.
        std::vector<uint8_t>& src = Buffer(kPixels * 2);
        std::vector<uint8_t>& dst = Buffer(kPixels * 2);
        const DeinterlaceGeometry yuy2{DeinterlaceLayout::Packed422, w, h, 16, w, h, 16};
        const DeinterlaceGeometry i420{DeinterlaceLayout::Planar420, w, h, 12, w, h, 12};
        rows.push_back({"DeinterlaceFrame YUY2 (weaveds)",
                        [&src, &dst, yuy2] { DeinterlaceFrame(yuy2, src.data(), src.size(), dst.data(), dst.size()); },
                        1 / 1.5, "within 1.5x memcpy", {{"memcpy of the output", Memcpy(kPixels * 2)}}});
        rows.push_back({"DeinterlaceFrame I420 (weaveds)",
                        [&src, &dst, i420] { DeinterlaceFrame(i420, src.data(), src.size(), dst.data(), dst.size()); },
                        1 / 1.5, "within 1.5x memcpy", {{"memcpy of the output", Memcpy(kPixels * 3 / 2)}}});
        // The buffer and the call both use the width the kernel's library gives, so they cannot
        // disagree. The memcpy beside it is a fixed 8,294,400 bytes and would have to follow a
        // change of that width.
        const int outWidth = StereoOutputWidth(w);
        std::vector<uint8_t>& stereo = Buffer(size_t(outWidth) * 2 * kHeight);
        rows.push_back({"SplitStereo 16-bit (dualds)",
                        [&src, &stereo, w, h, outWidth] {
                            SplitStereo(src.data(), src.size(), 16, w, h, stereo.data(), stereo.size(), outWidth);
                        },
                        1 / 1.5, "within 1.5x memcpy", {{"memcpy of the output", Memcpy(kPixels * 4)}}});
        // The source is one byte a pixel, so kPixels is passed rather than the size of the shared
        // buffer, which is twice that.
        rows.push_back({"Grey8ToYuy2 (mono8ds)",
                        [&src, &dst, w, h] { Grey8ToYuy2(src.data(), kPixels, w, h, dst.data(), dst.size(), kWidth * 2); },
                        1 / 1.5, "within 1.5x memcpy", {{"memcpy of the output", Memcpy(kPixels * 2)}}});
        rows.push_back({"Grey12In16ToYuy2 (mono16ds)",
                        [&src, &dst, w, h] {
                            Grey12In16ToYuy2(src.data(), src.size(), w, h, dst.data(), dst.size(), kWidth * 2);
                        },
                        1 / 1.5, "within 1.5x memcpy", {{"memcpy of the output", Memcpy(kPixels * 2)}}});
        // A combined frame: colour and IR lines alternating two to one.
        std::vector<uint8_t>& frame = Buffer(kIrLinesPerFrame * kIrLineBytes + kColourLinesPerFrame * kColourLineBytes);
        for (size_t line = 0, pos = 0; pos < frame.size(); ++line) {
            const bool ir = line % 3 == 2;
            frame[pos] = static_cast<uint8_t>(ir ? 1 : 0);
            pos += ir ? kIrLineBytes : kColourLineBytes;
        }
        std::vector<uint8_t>& irLines = Buffer(kIrLinesPerFrame * kIrLineBytes);
        rows.push_back({"CollectIrLines (irviewds)",
                        [&frame, &irLines] { CollectIrLines(frame.data(), frame.size(), irLines.data(), irLines.size()); },
                        1 / 1.5, "within 1.5x memcpy", {{"memcpy of the output", Memcpy(irLines.size())}}});
    }

    // avgrabds' packing.
    for (bool is420 : {true, false}) {
        const auto layout = is420 ? avgrabds::ChromaLayout::Planar420 : avgrabds::ChromaLayout::Planar422;
        std::vector<uint8_t>& planar = Buffer(avgrabds::PlanarPictureBytes(layout, w, h));
        std::vector<uint8_t>& yuyv = Buffer(kPixels * 2);
        // The memcpy comes first in the list and so decides the goal; swscale's time is printed
        // only for comparison.
        rows.push_back({is420 ? "avgrabds YUV420p -> YUYV" : "avgrabds YUV422p -> YUYV",
                        [&planar, &yuyv, layout, w, h] {
                            avgrabds::PackPlanarToYuyv(layout, planar.data(), planar.size(), w, h, yuyv.data(), yuyv.size());
                        },
                        1 / 1.5, "within 1.5x memcpy",
                        {{"memcpy of the output", Memcpy(kPixels * 2)},
                         {"swscale", Swscale(is420 ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUV422P, AV_PIX_FMT_YUYV422)}}});
    }

    // The still converters.
    {
        std::vector<uint8_t>& src = Buffer(kPixels * 2);
        std::vector<uint8_t>& bgr = Buffer(kPixels * 3);
        for (bool full : {false, true}) {
            // Both ranges are set against the same swscale conversion with its default colour
            // settings, so the two rows differ only in our own work.
            rows.push_back({full ? "still YUY2 -> BGR24 (full range)" : "still YUY2 -> BGR24 (video range)",
                            [&src, &bgr, full] { capture::ConvertYUY2ToBGR24(src.data(), kWidth, kHeight, full, bgr.data()); },
                            1.0, ">= 1x swscale",
                            {{"swscale", Swscale(AV_PIX_FMT_YUYV422, AV_PIX_FMT_BGR24, SWS_POINT)}}});
        }
        // NV12 and I420 stills are written through UYVY.
        for (bool nv12 : {true, false}) {
            // Two steps are timed together, planar to UYVY and then UYVY to BGR24, against
            // swscale's single conversion from the planar format. The goal therefore covers the
            // whole path of a still.
            std::vector<uint8_t>& planar = Buffer(nv12 ? capture::NeededNV12(kWidth, kHeight) : capture::NeededI420(kWidth, kHeight));
            std::vector<uint8_t>& uyvy = Buffer(kPixels * 2);
            rows.push_back({nv12 ? "still NV12 -> BGR24 (video range)" : "still I420 -> BGR24 (video range)",
                            [&planar, &uyvy, &bgr, nv12] {
                                (nv12 ? capture::ConvertNV12ToUYVY : capture::ConvertI420ToUYVY)(planar.data(), kWidth, kHeight,
                                                                                                uyvy.data());
                                capture::ConvertUYVYToBGR24(uyvy.data(), kWidth, kHeight, false, bgr.data());
                            },
                            1.0, ">= 1x swscale",
                            {{"swscale", Swscale(nv12 ? AV_PIX_FMT_NV12 : AV_PIX_FMT_YUV420P, AV_PIX_FMT_BGR24)}}});
        }
        std::vector<uint8_t>& raw12 = Buffer(capture::NeededRaw12(kWidth, kHeight));
        std::vector<uint8_t>& yuy2 = Buffer(kPixels * 2);
        // A goal of 0.5 lets the kernel take up to twice the memcpy's time.
        rows.push_back({"still Raw12 -> YUY2",
                        [&raw12, &yuy2] {
                            capture::ConvertRaw12HighToYUY2(raw12.data(), raw12.size(), kWidth, kHeight, kWidth * 2, yuy2.data());
                        },
                        0.5, "within 2x memcpy", {{"memcpy of the output", Memcpy(kPixels * 2)}}});
    }

    // The RGB-IR split.
    for (auto width : {rgbir::SampleWidth::Bits8, rgbir::SampleWidth::Bits10In16}) {
        const bool bits8 = width == rgbir::SampleWidth::Bits8;
        std::vector<uint8_t>& frame = Buffer(rgbir::FrameBytes(kWidth, kHeight, width));
        std::vector<uint8_t>& bgr = Buffer(kPixels * 3);
        rows.push_back({bits8 ? "rgbirsplit BGR 8-bit" : "rgbirsplit BGR 10-bit",
                        [&frame, &bgr, width] { rgbir::ExtractBgr(frame.data(), width, kWidth, kHeight, bgr.data()); },
                        0.5, "within 2x memcpy", {{"memcpy of the output", Memcpy(kPixels * 3)}}});
        // The IR picture is timed for 8-bit frames only. It has one sample for every 2x2 block,
        // 518,400 bytes, and the reference copies that small amount, not a full picture.
        if (bits8) {
            std::vector<uint8_t>& ir = Buffer(kPixels / 4);
            rows.push_back({"rgbirsplit IR",
                            [&frame, &ir, width] { rgbir::ExtractIr(frame.data(), width, kWidth, kHeight, ir.data()); },
                            0.5, "within 2x memcpy", {{"memcpy of the output", Memcpy(kPixels / 4)}}});
        }
    }

    // The Bayer core at each level it runs.
    {
        using namespace ostrel::bayer;
        std::vector<uint8_t>& mosaic = Buffer(kPixels);
        std::vector<uint8_t>& yuy2 = Buffer(kPixels * 2);
        auto core = [](int32_t method, bool stages) { return BenchCore8(method, stages, kWidth, kHeight); };
        // The returned function holds the shared pointer, so the core lives as long as its row
        // does.
        auto run = [&mosaic, &yuy2](std::shared_ptr<ostrel::bayer8::CImageProcessing> c) {
            return [c, &mosaic, &yuy2] { c->ConvertBY8ToYUY2(mosaic.data(), yuy2.data(), kWidth); };
        };
        // A Bayer core is switched through its own SelectSimd instead of the process-wide limit.
        // At a level the core does not run it falls back to Plain, so the time printed under that
        // level's name is then the plain code's.
        auto level = [](std::shared_ptr<ostrel::bayer8::CImageProcessing> c) {
            return [c](ostrel::SimdLevel l) { c->SelectSimd(SimdLevelRuns(l) ? l : SimdLevel::Plain); };
        };
        auto bilinear = core(BayerInterpolation_Bilinear, true);
        // OpenCV only demosaics to BGR here, while our side runs every stage and writes YUY2. The
        // goal of 0.75 allows it about 1.33 times OpenCV's time.
        rows.push_back({"Bayer bilinear, every stage", run(bilinear), 0.75, ">= 0.75x OpenCV demosaic",
                        {{"OpenCV demosaic alone", OpenCvConvert(cv::COLOR_BayerBG2BGR, h, w, CV_8UC1, CV_8UC3)}},
                        level(bilinear)});
        auto nearest = core(BayerInterpolation_NearestNeighbour, false);
        auto plainBilinear = core(BayerInterpolation_Bilinear, false);
        // Both at the level timed.
        auto bothLevels = [setNearest = level(nearest), setBilinear = level(plainBilinear)](ostrel::SimdLevel l) {
            setNearest(l);
            setBilinear(l);
        };
        rows.push_back({"Bayer nearest neighbour", run(nearest), 1.0, ">= 1x bilinear, stages off",
                        {{"our bilinear, stages off, same level", run(plainBilinear)}}, bothLevels});
    }
    return rows;
}

}  // namespace

// Arguments, if any, choose the kernels timed: those whose names contain one of them.
int main(int argc, char** argv) {
    // OpenCV may otherwise spread a conversion over several threads, and its time could not be
    // compared with our single-threaded one.
    cv::setNumThreads(1);
    // The arguments are applied only afterwards, so the buffers of all kernels are allocated even
    // when a single one is chosen.
    std::vector<Row> rows = Rows();
    const std::vector<std::string> only(argv + 1, argv + argc);
    if (!only.empty()) {
        // A row stays if its name contains at least one argument, with case counting: "rgbirsplit"
        // keeps three rows, while "bayer" keeps none, since those names begin with a capital. With
        // no rows left, only the headings and zero totals are printed.
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [&only](const Row& row) {
                                      return std::none_of(only.begin(), only.end(), [&row](const std::string& part) {
                                          return row.name.find(part) != std::string::npos;
                                      });
                                  }),
                   rows.end());
    }
    std::printf("1920x1080, one thread, fastest of %d calls taken in turn with the references; ratio = reference / "
                "ours (above 1: ours faster)\n", kRuns);
    std::printf("levels run here:");
    for (ostrel::SimdLevel level : ostrel::kSimdLevels)
        if (ostrel::ProcessorRunsSimdLevel(level)) std::printf(" %s", ostrel::SimdLevelName(level));
    std::printf("\n\n");
    int met = 0, notMet = 0;
    for (Row& row : rows) {
        std::printf("%s (goal: %s)\n", row.name.c_str(), row.goal.c_str());
        for (ostrel::SimdLevel level : ostrel::kSimdLevels) {
            if (!ostrel::ProcessorRunsSimdLevel(level)) continue;
            // Our work goes in at index 0 and the references follow from index 1, the order in
            // which the times are read below. These are pointers into rows, so rows must not be
            // changed while they are in use.
            std::vector<const std::function<void()>*> works{&row.ours};
            for (const Reference& ref : row.references) works.push_back(&ref.run);
            std::vector<double> ms;
            if (row.setLevel) {
                // The level is not put back afterwards; each pass sets its own before timing.
                row.setLevel(level);
                ms = FastestMs(works);
            } else {
                // The limit has to stay alive until the timing is done, which is why FastestMs is
                // called inside this block.
                ostrel::ScopedSimdLevelLimit limit(level);
                ms = FastestMs(works);
            }
            // With ours at 0.50 ms and a memcpy at 0.40 ms the ratio is 0.80, which meets a goal
            // of 1 / 1.5 but not one of 1.0.
            const double ratio = ms[1] / ms[0];
            // The goals hold at the best level, and at AVX2 with AVX-512 switched off.
            const bool judged = level == ostrel::BestProcessorSimdLevel() || level == ostrel::SimdLevel::Avx2;
            // The unrounded ratio is compared, though two decimals are printed: 0.666 shows as
            // 0.67 and still misses a goal of 1 / 1.5.
            const char* verdict = !judged ? "" : (ratio >= row.goalRatio ? "met" : "NOT met");
            // The conditional picks one of the two counters and the increment applies to it. A
            // kernel counts twice where AVX2 runs but is not the best level, and once where the
            // best level is the only one judged.
            if (judged) (ratio >= row.goalRatio ? met : notMet)++;
            std::printf("  %-12s ours %7.3f ms", ostrel::SimdLevelName(level), ms[0]);
            // Reference i has its time at ms[i + 1], because ms[0] is ours.
            for (size_t i = 0; i < row.references.size(); ++i)
                std::printf("  %s %7.3f ms (ratio %.2f)", row.references[i].name.c_str(), ms[i + 1], ms[i + 1] / ms[0]);
            std::printf("  %s\n", verdict);
        }
    }
    std::printf("\ngoals met: %d, NOT met: %d (at the best level and at avx2)\n", met, notMet);
    // The exit code is 0 even when goals are missed, so a calling script has to read the verdicts
    // or the totals.
    return 0;
}
