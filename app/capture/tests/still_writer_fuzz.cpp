// Every row of the still writers with arbitrary still settings (still type, camera, file-type
// text, folder), sizes, sample lengths and contents, and the converters the rows use with
// arbitrary strides. The sample lives in a heap block of exactly its length, so a writer that
// reads past it is a sanitizer report. Beyond that the fuzzer checks what a caller relies on:
// a short sample names more bytes than it had, a picture file is the sample or a bitmap whose
// headers describe its own length, and every instruction-set level writes what the
// plain loops write.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "capture_core/still_bmp.h"
#include "capture_core/still_convert.h"
#include "capture_core/still_files.h"
#include "capture_core/still_memory.h"
#include "capture_core/still_writer.h"
#include "ostrel/camera_enum.h"
#include "ostrel/shared_types.h"
#include "ostrel/simd_level.h"

using namespace capture;

namespace {

// A broken promise stops the run with the condition named.
#define Check(condition)                                                                  \
    do {                                                                                  \
        if (!(condition)) {                                                               \
            std::fprintf(stderr, "still writer fuzz: %s (line %d)\n", #condition, __LINE__); \
            __builtin_trap();                                                             \
        }                                                                                 \
    } while (0)

// Large enough for the Wulfenite camera's combined frame and its bitmap, small enough that the
// sizes the fuzzer invents run into the writers' out-of-memory road instead of the machine's.
constexpr size_t kMemoryLimit = size_t{64} << 20;
constexpr size_t kLargestSample = 20u << 20;
constexpr size_t kLargeBytes = 1u << 20;

const wchar_t* const kFileTypeTexts[] = {
    L"", filetype::kRgbBmp, filetype::kIrBmp, filetype::kRgbIrRaw, filetype::kStereoBmp,
    filetype::kStereoRaw, filetype::kBmp, filetype::kRaw, L"bmp", L"RAW ",
};

struct Size {
    uint32_t width, height;
};
// The sizes rows single out, and the cameras' common ones.
const Size kNamedSizes[] = {
    {4440, 2160}, {3840, 1350}, {1920, 675}, {3840, 2160}, {1920, 1080}, {640, 480}, {1280, 720}, {2, 1},
    {1, 1},       {0, 0},       {1, 0},      {0, 1},       {7, 15},      {16, 17},
};

// The outside RGB-IR library: takes the frame size the fuzzer says, reads the whole frame and
// fills the whole output the writers promise it (W*H*3 colour, W*H/4 IR bytes).
class FuzzSplitter : public RgbIrSplitter {
public:
    size_t frameBytes = 0;
    bool succeeds = true;
    size_t FrameBytes(uint32_t, uint32_t) override { return frameBytes; }
    int ExtractBGRImage(const uint8_t* frame, uint8_t* bgr, uint32_t w, uint32_t h) override {
        Fill(frame, bgr, size_t{w} * h * 3);
        return succeeds;
    }
    int ExtractIRImage(const uint8_t* frame, uint8_t* ir, uint32_t w, uint32_t h) override {
        Fill(frame, ir, size_t{w} * h / 4);
        return succeeds;
    }

private:
    void Fill(const uint8_t* frame, uint8_t* out, size_t bytes) {
        uint8_t sum = 0;
        for (size_t i = 0; i < frameBytes; ++i) sum = static_cast<uint8_t>(sum + frame[i]);
        if (bytes) std::memset(out, sum, bytes);
    }
};

uint32_t g_correctionWidth = 0, g_correctionHeight = 0;
void TouchColour(uint8_t* bgr, uint32_t w, uint32_t h) {
    Check(w == g_correctionWidth && h == g_correctionHeight);
    for (size_t i = 0, n = size_t{w} * h * 3; i < n; ++i) bgr[i] = static_cast<uint8_t>(255 - bgr[i]);
}

uint32_t Le32(const Bytes& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | b[at + i];
    return v;
}

// A bitmap whose headers describe exactly the bytes it has.
bool IsWholeBitmap(const Bytes& b) {
    if (b.size() < kBmpFileHeaderSize + kBmpInfoHeaderSize || b[0] != 'B' || b[1] != 'M') return false;
    const uint32_t offset = Le32(b, 10);
    const uint32_t width = Le32(b, 18);
    const uint32_t rows = 0u - Le32(b, 22);  // top-down
    const uint32_t bits = b[28] | b[29] << 8;
    if (bits != 8 && bits != 24) return false;
    if (offset != kBmpFileHeaderSize + kBmpInfoHeaderSize + (bits == 8 ? kBmpPaletteSize : 0)) return false;
    const uint64_t row = (uint64_t{width} * (bits / 8) + 3) / 4 * 4;
    return Le32(b, 2) == b.size() && offset + row * rows == b.size() && Le32(b, 34) == row * rows;
}

bool SameImage(const StillImage& a, const StillImage& b) {
    if (a.outcome != b.outcome || a.needed != b.needed || a.files.size() != b.files.size()) return false;
    for (size_t i = 0; i < a.files.size(); ++i) {
        if (a.files[i].extension != b.files[i].extension || a.files[i].bytes != b.files[i].bytes) return false;
    }
    return true;
}

// The sample: `length` bytes in a block of exactly that size, filled from the fuzzer's bytes.
std::unique_ptr<uint8_t[]> MakeSample(const std::vector<uint8_t>& pattern, size_t length) {
    std::unique_ptr<uint8_t[]> sample(new uint8_t[length]);
    if (pattern.empty()) {
        for (size_t i = 0; i < length; ++i) sample[i] = static_cast<uint8_t>(i * 7);
        return sample;
    }
    for (size_t at = 0; at < length; at += pattern.size()) {
        std::memcpy(sample.get() + at, pattern.data(), std::min(pattern.size(), length - at));
    }
    return sample;
}

ostrel::SimdLevel PickLevel(FuzzedDataProvider& in) {
    const auto level = static_cast<ostrel::SimdLevel>(in.ConsumeIntegralInRange<int>(0, static_cast<int>(ostrel::kSimdLevelCount) - 1));
    return ostrel::ProcessorRunsSimdLevel(level) ? level : ostrel::BestProcessorSimdLevel();
}

// The writer table through its two entries.
void FuzzWriters(FuzzedDataProvider& in) {
    StillNaming still;
    still.stillType = in.ConsumeIntegralInRange<int>(-1, 12);
    still.camera = in.ConsumeIntegralInRange<int>(CameraNone, CameraSpinel + 1);
    still.fileTypeText = kFileTypeTexts[in.ConsumeIntegralInRange<size_t>(0, std::size(kFileTypeTexts) - 1)];
    still.folderSet = in.ConsumeBool();
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
        case 0: {
            const Size size = kNamedSizes[in.ConsumeIntegralInRange<size_t>(0, std::size(kNamedSizes) - 1)];
            still.width = size.width;
            still.height = size.height;
            break;
        }
        case 1:
            still.width = in.ConsumeIntegral<uint32_t>();
            still.height = in.ConsumeIntegral<uint32_t>();
            break;
        default:
            still.width = in.ConsumeIntegralInRange<uint32_t>(0, 70);
            still.height = in.ConsumeIntegralInRange<uint32_t>(0, 40);
            break;
    }
    const uint64_t pixels = uint64_t{still.width} * still.height;
    // Lengths about what the rows need, or any.
    const uint64_t natural[] = {pixels, pixels * 2, pixels * 3, pixels * 3 / 2, NeededNV12(still.width, still.height),
                                NeededI420(still.width, still.height), pixels * 4, 19180800, 10368000, 2592000};
    uint64_t length;
    if (in.ConsumeBool()) {
        const uint64_t base = natural[in.ConsumeIntegralInRange<size_t>(0, std::size(natural) - 1)];
        const int delta = in.ConsumeIntegralInRange<int>(-6, 6);
        length = delta < 0 && base < uint64_t(-delta) ? 0 : base + delta;
    } else {
        length = in.ConsumeIntegralInRange<uint32_t>(0, 4096);
    }
    if (length > kLargestSample) return;

    FuzzSplitter splitter;
    splitter.frameBytes = std::min<uint64_t>(length, natural[in.ConsumeIntegralInRange<size_t>(0, 3)]);
    if (in.ConsumeBool()) splitter.frameBytes += 1;  // a library that wants more than the sample has
    splitter.succeeds = in.ConsumeBool();
    StillServices services;
    if (in.ConsumeBool()) services.splitter = &splitter;
    if (in.ConsumeBool()) services.correctColour = TouchColour;
    g_correctionWidth = still.width;
    g_correctionHeight = still.height;
    const bool previewGrab = in.ConsumeBool();
    const size_t limit = in.ConsumeBool() ? kMemoryLimit : in.ConsumeIntegralInRange<size_t>(0, 1 << 16);
    const ostrel::SimdLevel level = PickLevel(in);
    // A large still (a sample or buffers of megabytes, as the Wulfenite camera's frames take)
    // costs as much as thousands of small ones: one execution in 2048 may take one, and a lone
    // input (a reproduction) always may.
    static uint64_t executions = 0;
    if (std::max<uint64_t>(length, std::min<uint64_t>(pixels * 4, limit)) > kLargeBytes && executions++ % 2048 != 0) {
        return;
    }

    const std::vector<uint8_t> pattern = in.ConsumeRemainingBytes<uint8_t>();
    const auto sample = MakeSample(pattern, length);
    auto render = [&] {
        return previewGrab ? RenderPreviewGrab(still, sample.get(), length)
                           : RenderGrabberStill(still, sample.get(), length, services);
    };

    SetStillAllocationLimit(limit);
    StillImage image;
    {
        ostrel::ScopedSimdLevelLimit scoped(level);
        image = render();
    }
    switch (image.outcome) {
        case StillOutcome::ShortSample:
            Check(image.needed > length && image.files.empty());
            break;
        case StillOutcome::Written: {
            Check(!image.files.empty() && image.files.size() <= 2);
            for (const StillFile& file : image.files) {
                const bool unchanged = file.bytes.size() == length &&
                                       (length == 0 || std::memcmp(file.bytes.data(), sample.get(), length) == 0);
                // A picture file is the sample itself (a JPEG, or a still whose settings name a
                // picture the sample already is) or a bitmap; without a still folder of the user's
                // a bitmap can carry the still type's ".jpg".
                if ((file.extension == L".bmp" || file.extension == L".jpg") && !file.bytes.empty()) {
                    Check(unchanged || IsWholeBitmap(file.bytes));
                }
            }
            break;
        }
        default:
            Check(image.files.empty());
            break;
    }
    if (level != ostrel::SimdLevel::Plain && image.outcome == StillOutcome::Written) {
        ostrel::ScopedSimdLevelLimit plain(ostrel::SimdLevel::Plain);
        Check(SameImage(image, render()));
    }
    SetStillAllocationLimit(kMemoryLimit);
}

// The converters with the strides and lengths the rows never pass, each output in a block of
// exactly the size its contract names.
void FuzzConverters(FuzzedDataProvider& in) {
    const uint32_t width = in.ConsumeIntegralInRange<uint32_t>(0, 96);
    const uint32_t height = in.ConsumeIntegralInRange<uint32_t>(0, 24);
    const uint32_t stride = in.ConsumeIntegralInRange<uint32_t>(0, width * 2 + 16);
    const size_t length = in.ConsumeIntegralInRange<size_t>(0, size_t{width} * height * 2 + 16);
    const int which = in.ConsumeIntegralInRange<int>(0, 3);
    const ostrel::SimdLevel level = PickLevel(in);
    const std::vector<uint8_t> pattern = in.ConsumeRemainingBytes<uint8_t>();

    auto run = [&](ostrel::SimdLevel at) {
        ostrel::ScopedSimdLevelLimit scoped(at);
        Bytes result;
        switch (which) {
            case 0: {
                const auto grey = MakeSample(pattern, size_t{width} * height);
                std::unique_ptr<uint8_t[]> out(new uint8_t[size_t{stride} * height]());
                ConvertGrey8ToYUY2(grey.get(), width, height, stride, out.get());
                result.assign(out.get(), out.get() + size_t{stride} * height);
                break;
            }
            case 1: {
                const auto stream = MakeSample(pattern, length);
                std::unique_ptr<uint8_t[]> out(new uint8_t[size_t{stride} * height]());
                ConvertRaw12HighToYUY2(stream.get(), length, width, height, stride, out.get());
                result.assign(out.get(), out.get() + size_t{stride} * height);
                break;
            }
            case 2: {
                const auto packed = MakeSample(pattern, length);
                const size_t words = length / 5 * 8;
                std::unique_ptr<uint8_t[]> out(new uint8_t[words]());
                Check(UnpackRaw10To16(packed.get(), length, out.get()) == words);
                result.assign(out.get(), out.get() + words);
                break;
            }
            default: {
                // Line-by-line split into buffers of the sizes the fuzzer chose.
                const auto frame = MakeSample(pattern, length * 40);
                const size_t colourCapacity = stride * size_t{40}, irCapacity = width * size_t{30};
                std::unique_ptr<uint8_t[]> colour(new uint8_t[colourCapacity]), ir(new uint8_t[irCapacity]);
                const RgbIrSplit split =
                    SplitRgbIrLines(frame.get(), length * 40, colour.get(), colourCapacity, ir.get(), irCapacity);
                Check(split.colourBytes <= colourCapacity && split.irBytes <= irCapacity);
                Check(split.colourBytes % kWulfeniteColourLine == 0 && split.irBytes % kWulfeniteIRLine == 0);
                Check(split.colourBytes + split.irBytes <= length * 40);
                break;
            }
        }
        return result;
    };
    const Bytes at = run(level);
    if (level != ostrel::SimdLevel::Plain) Check(at == run(ostrel::SimdLevel::Plain));
}

// The still's path from the folder the user chose: a path that fits is whole, one that does not
// is refused rather than cut.
void FuzzPath(FuzzedDataProvider& in) {
    StillTime time;
    time.year = in.ConsumeIntegralInRange<int>(1601, 30827);
    time.month = in.ConsumeIntegralInRange<int>(1, 12);
    time.day = in.ConsumeIntegralInRange<int>(1, 31);
    time.hour = in.ConsumeIntegralInRange<int>(0, 23);
    time.minute = in.ConsumeIntegralInRange<int>(0, 59);
    time.second = in.ConsumeIntegralInRange<int>(0, 59);
    time.milliseconds = in.ConsumeIntegralInRange<int>(0, 999);
    const int device = in.ConsumeIntegral<int>();
    const std::wstring extension = in.ConsumeBool() ? L".bmp" : L"";
    const std::string folderBytes = in.ConsumeRemainingBytesAsString();
    const std::wstring folder(folderBytes.begin(), folderBytes.end());
    const std::wstring name = StillFileName(time, device);
    std::wstring path = L"unchanged";
    const bool fits = JoinStillPath(folder, name, extension, &path);
    const size_t whole = folder.size() + 1 + name.size() + extension.size();
    Check(fits == (whole < 260));
    Check(fits ? path == folder + L"\\" + name + extension : path == L"unchanged");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    SetStillAllocationLimit(kMemoryLimit);
    switch (in.ConsumeIntegralInRange<int>(0, 7)) {
        case 0: FuzzConverters(in); break;
        case 1: FuzzPath(in); break;
        default: FuzzWriters(in); break;
    }
    return 0;
}
