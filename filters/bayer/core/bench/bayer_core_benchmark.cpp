// Times the Bayer cores at 1920x1080 on one thread beside reference implementations measured in
// the same run (OpenCV's demosaics, the same stages as a chain of OpenCV calls, LibRaw's AHD,
// memcpy of a frame) and prints the ratios.
#include <libraw/libraw.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <vector>

#include "bayer_core/bayer_properties.h"
#include "bayer_core/image_processing16.h"
#include "bayer_core/image_processing8.h"
#include "bench_core8.h"

namespace {

using namespace ostrel::bayer;

// Both dimensions are even, so the cores, which convert only whole 2x2 blocks, cover the full
// frame and no reference does more pixels than they do.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Median time of one call in milliseconds, over `runs` timed calls after a warm-up.
double MedianMs(const std::function<void()>& work, int runs) {
    // This first call is not timed: buffers that are allocated on first use, and cold caches,
    // would otherwise count against the first sample.
    work();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    // With an odd count this is the true middle: 21 runs give index 10, the eleventh smallest. A
    // few runs slowed by the system therefore do not move the result, as they would a mean. `runs`
    // must be at least 1, since an empty vector has no element to return.
    return times[times.size() / 2];
}

// A smooth scene with edges and noise, so the adaptive methods have decisions to make.
std::vector<uint8_t> SceneMosaic() {
    // The fixed seed yields the same noise on each run, so timings from different runs cover the
    // same pixels.
    std::mt19937 rng(42);
    std::vector<uint8_t> m(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // A diagonal gradient, a checkerboard of 64-pixel squares that adds 80, and noise from
            // 0 to 23. At the bottom-right pixel the sum can reach (254 + 127) / 2 + 80 + 23 =
            // 293, hence the clamp to 255 before the cast, which would otherwise wrap.
            int v = (x * 255 / kWidth + y * 128 / kHeight) / 2 + ((x / 64 + y / 64) % 2) * 80 + static_cast<int>(rng() % 24);
            m[static_cast<size_t>(y) * kWidth + x] = static_cast<uint8_t>(std::min(255, v));
        }
    return m;
}

// LibRaw's own AHD step, reached through a subclass (it is a protected member).
class LibRawAhd : public LibRaw {
public:
    bool Open(const std::vector<uint8_t>& mosaic) {
        // The words are a member because LibRaw reads the caller's buffer in place, so it has to
        // outlive the open call.
        m_words.resize(mosaic.size());
        // Widens 8 bits to 12, so 255 becomes 4080; the top four bits stay empty, which is the 4
        // passed to open_bayer as unused bits.
        for (size_t i = 0; i < mosaic.size(); ++i) m_words[i] = static_cast<uint16_t>(mosaic[i] << 4);
        if (open_bayer(reinterpret_cast<unsigned char*>(m_words.data()), static_cast<unsigned>(m_words.size() * 2),
                       kWidth, kHeight, 0, 0, 0, 0, 0, LIBRAW_OPENBAYER_RGGB, 4, 0, 0) != LIBRAW_SUCCESS)
            return false;
        if (unpack() != LIBRAW_SUCCESS) return false;
        imgdata.params.user_qual = 3;  // AHD
        imgdata.params.output_bps = 8;
        // Turns off the brightening that LibRaw derives from the image's histogram.
        imgdata.params.no_auto_bright = 1;
        return true;
    }
    int Process() { return dcraw_process(); }
    // Works in place on the image that dcraw_process builds, so Process must have succeeded first.
    void Ahd() { ahd_interpolate(); }

private:
    std::vector<uint16_t> m_words;
};

struct Line {
    std::string name;
    double ms;
};

}  // namespace

int main() {
    // Keeps OpenCV on the calling thread, so its times compare with the single-threaded cores.
    cv::setNumThreads(1);
    const std::vector<uint8_t> mosaic = SceneMosaic();
    std::vector<uint8_t> yuy2(static_cast<size_t>(kWidth) * kHeight * 2);
    std::vector<uint8_t> copy(yuy2.size());
    const int runs = 21;
    std::vector<Line> lines;

    // Ours: 8-bit BY8 to YUY2.
    auto core8 = [&](int32_t method, bool stages, SimdLevel level = BestSimdLevel()) {
        // Construction and setup stay outside the timed lambda; only the conversion is measured.
        auto core = BenchCore8(method, stages, kWidth, kHeight);
        core->SelectSimd(level);
        // BenchCore8 makes a DirectShow build, so the last argument is a row width in pixels, not
        // the 3840 bytes of a YUY2 row.
        return MedianMs([&] { core->ConvertBY8ToYUY2(mosaic.data(), yuy2.data(), kWidth); }, runs);
    };
    const double nearest = core8(BayerInterpolation_NearestNeighbour, false);
    const double bilinear = core8(BayerInterpolation_Bilinear, false);
    const double bilinearStages = core8(BayerInterpolation_Bilinear, true);
    const double ahd = core8(BayerInterpolation_AHD, false);
    const double ahdStages = core8(BayerInterpolation_AHD, true);
    // Every level this processor runs, all stages on (the levels below the best one are what
    // other processors get).
    struct LevelLine {
        SimdLevel level;
        double bilinear, ahd;
    };
    std::vector<LevelLine> levels;
    for (SimdLevel level : kSimdLevels) {
        if (SimdLevelRuns(level))
            levels.push_back({level, core8(BayerInterpolation_Bilinear, true, level), core8(BayerInterpolation_AHD, true, level)});
    }

    // Ours: 16-bit Y16 to YUY2.
    std::vector<uint16_t> words(mosaic.size());
    // Scales past 8 bits so that the core's saturation has work: 191 becomes 254, while 192
    // becomes 256 and 255 becomes 340.
    for (size_t i = 0; i < mosaic.size(); ++i) words[i] = static_cast<uint16_t>(mosaic[i] * 4 / 3);
    auto core16 = [&](bool stages) {
        BayerDefaults defaults;
        ostrel::bayer16::CImageProcessing core(CoreBuild::DirectShow, defaults);
        if (stages) {
            // Colour correction has no level, so BayerPut ignores the 0 and uses only the enable
            // flag; the other three stages take level 3 as in BenchCore8.
            BayerPut(core, BayerProperty_ColorCorrection, 0, 1);
            BayerPut(core, BayerProperty_Gamma, 3, 1);
            BayerPut(core, BayerProperty_Contrast, 3, 1);
            BayerPut(core, BayerProperty_BlackLevel, 3, 1);
        }
        return MedianMs([&] { core.ConvertBY8ToYUY2(words.data(), yuy2.data(), kWidth, kHeight, kWidth); }, runs);
    };
    const double y16 = core16(false);
    const double y16Stages = core16(true);

    // References.
    const cv::Mat bayer(kHeight, kWidth, CV_8UC1, const_cast<uint8_t*>(mosaic.data()));
    cv::Mat bgr;
    // OpenCV names a Bayer pattern by the second row's second and third pixels, so its BG is the
    // RGGB order given to our core.
    const double cvBilinear = MedianMs([&] { cv::cvtColor(bayer, bgr, cv::COLOR_BayerBG2BGR); }, runs);
    const double cvEdgeAware = MedianMs([&] { cv::cvtColor(bayer, bgr, cv::COLOR_BayerBG2BGR_EA); }, runs);
    // The same work as our bilinear path with every stage on, as separate OpenCV calls: demosaic,
    // one byte table (gamma and contrast), the 3x3 colour matrix, the black-level offset, and the
    // conversion to YUV.
    cv::Mat toneTable(1, 256, CV_8UC1), toned, corrected, offset, yuv;
    for (int v = 0; v < 256; ++v) {
        // Gamma first, then contrast around 128: 128 becomes about 152.1, then 159. An input of 0
        // gives -38.4, which saturate_cast turns into 0.
        const double x = 255.0 * std::pow(v / 255.0, 0.75);
        toneTable.at<uint8_t>(v) = cv::saturate_cast<uint8_t>((x - 128.0) * 1.3 + 128.0);
    }
    // The coefficients of BenchCore8. Each row sums to 1, so greys keep their value, and swapping
    // red with blue leaves the matrix unchanged, so it suits OpenCV's BGR order as it stands.
    const cv::Matx33f colourMatrix(1.2f, -0.1f, -0.1f, -0.05f, 1.1f, -0.05f, -0.1f, -0.1f, 1.2f);
    const double cvChain = MedianMs(
        [&] {
            cv::cvtColor(bayer, bgr, cv::COLOR_BayerBG2BGR);
            cv::LUT(bgr, toneTable, toned);
            cv::transform(toned, corrected, colourMatrix);
            cv::add(corrected, cv::Scalar::all(20), offset);
            cv::cvtColor(offset, yuv, cv::COLOR_BGR2YUV);
        },
        runs);
    const double cvVng = MedianMs([&] { cv::cvtColor(bayer, bgr, cv::COLOR_BayerBG2BGR_VNG); }, 7);
    const double memcpyMs = MedianMs([&] { std::memcpy(copy.data(), yuy2.data(), yuy2.size()); }, runs);
    // Both stay 0 if LibRaw fails; its ratio then prints as 0.00 and its target as not met.
    double librawAhd = 0, librawProcess = 0;
    {
        LibRawAhd raw;
        // This Process call also prepares the image that Ahd needs below.
        if (raw.Open(mosaic) && raw.Process() == LIBRAW_SUCCESS) {
            librawProcess = MedianMs([&] { raw.Process(); }, 5);
            librawAhd = MedianMs([&] { raw.Ahd(); }, 5);
        } else {
            std::printf("LibRaw could not open the mosaic\n");
        }
    }

    auto row = [](const char* name, double ms, const char* note = "") {
        std::printf("  %-46s %8.3f ms  %7.1f fps  %s\n", name, ms, 1000.0 / ms, note);
    };
    std::printf("Bayer cores at %dx%d, one thread (median of %d frames)\n", kWidth, kHeight, runs);
    std::printf("ours (pixel loops at the best level here: %s):\n", SimdLevelName(BestSimdLevel()));
    row("BY8->YUY2 nearest neighbour, stages off", nearest);
    row("BY8->YUY2 bilinear, stages off", bilinear);
    row("BY8->YUY2 bilinear, all stages on", bilinearStages);
    row("BY8->YUY2 AHD, stages off", ahd);
    row("BY8->YUY2 AHD, all stages on", ahdStages);
    row("Y16->YUY2, stages off", y16);
    row("Y16->YUY2, all stages on", y16Stages);
    std::printf("ours at each level, all stages on (bilinear, AHD):\n");
    for (const LevelLine& l : levels) {
        std::printf("  %-12s %8.3f ms  %8.3f ms\n", SimdLevelName(l.level), l.bilinear, l.ahd);
    }
    std::printf("references:\n");
    row("OpenCV bilinear (BayerBG2BGR)", cvBilinear);
    row("OpenCV chain: demosaic, LUT, transform, add, YUV", cvChain);
    row("OpenCV edge-aware (BayerBG2BGR_EA)", cvEdgeAware);
    row("OpenCV VNG (BayerBG2BGR_VNG)", cvVng);
    row("LibRaw AHD (ahd_interpolate alone)", librawAhd);
    row("LibRaw dcraw_process with AHD", librawProcess);
    row("memcpy of one YUY2 frame (4 MB)", memcpyMs);
    std::printf("ratios (reference time / our time; above 1 is faster than the reference):\n");
    // The verdict tests the unrounded ratio, so 1.996 prints as 2.00 and still counts as not met.
    std::printf("  bilinear, all stages on  vs OpenCV chain:      %6.2f  (target >= 2)  %s\n", cvChain / bilinearStages,
                cvChain / bilinearStages >= 2.0 ? "met" : "NOT met");
    std::printf("  bilinear, all stages on  vs OpenCV bilinear:   %6.2f  (target >= 1)  %s\n", cvBilinear / bilinearStages,
                cvBilinear / bilinearStages >= 1.0 ? "met" : "NOT met");
    std::printf("  bilinear, stages off     vs OpenCV bilinear:   %6.2f\n", cvBilinear / bilinear);
    std::printf("  nearest neighbour        vs OpenCV bilinear:   %6.2f\n", cvBilinear / nearest);
    std::printf("  AHD                      vs OpenCV edge-aware: %6.2f\n", cvEdgeAware / ahd);
    std::printf("  AHD                      vs OpenCV VNG:        %6.2f\n", cvVng / ahd);
    std::printf("  AHD, all stages on       vs LibRaw AHD:        %6.2f  (target >= 10)  %s\n", librawAhd / ahdStages,
                librawAhd / ahdStages >= 10.0 ? "met" : "NOT met");
    std::printf("  AHD, all stages on, frame rate: %.1f fps (target >= 60)  %s\n", 1000.0 / ahdStages,
                1000.0 / ahdStages >= 60.0 ? "met" : "NOT met");
    std::printf("  memcpy / bilinear all stages on:                %6.2f\n", memcpyMs / bilinearStages);
    // Here our time is on top, so lower is better and the target is an upper limit, unlike the
    // ratios above.
    std::printf("  Y16 all stages on / memcpy:                     %6.2f  (target <= 4)  %s\n", y16Stages / memcpyMs,
                y16Stages / memcpyMs <= 4.0 ? "met" : "NOT met");
    std::printf("bilinear, all stages on, at each level (OpenCV chain / ours, OpenCV bilinear / ours):\n");
    // The reference times do not depend on the level, so each measured value is reused for every
    // row.
    for (const LevelLine& l : levels) {
        std::printf("  %-12s %6.2f  %6.2f\n", SimdLevelName(l.level), cvChain / l.bilinear, cvBilinear / l.bilinear);
    }
    // Missed targets appear only in the printed text; the exit code stays 0.
    return 0;
}
