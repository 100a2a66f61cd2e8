// Times the H.264 parser against FFmpeg's own H.264 parser (av_parser_parse2 of libavcodec) on
// the same bytes in the same run, on one core, and prints the ratios.
//
//   mfgrab_h264_bench STREAM.h264 [REPEAT]
//
// The stream (an Annex B file, repeated REPEAT times) is cut into samples, one access unit each,
// as the camera delivers them; FFmpeg's parser finds the cuts, outside the timing. Two ways of
// use are compared:
//   samples      the decoder's pass on every sample: the parameter sets when the sample opens
//                with them, then the header of the slice after them; FFmpeg is given the same
//                samples as complete frames (it parses the parameter sets and the first slice).
//   byte stream  every NAL unit of every sample (each slice header, each parameter set);
//                FFmpeg is given the whole stream in 64 KiB pieces and finds the pictures.
// A ratio above 1 means the parser is faster than FFmpeg's.
#include "h264/stream_parser.h"

#include "../tests/sample_walker.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

namespace {

struct SampleSpan {
    size_t offset;
    uint32_t size;
};

struct FFmpegParser {
    FFmpegParser(bool completeFrames) {
        codec = avcodec_find_decoder(AV_CODEC_ID_H264);
        context = avcodec_alloc_context3(codec);
        parser = av_parser_init(AV_CODEC_ID_H264);
        if (!codec || !context || !parser) {
            std::fprintf(stderr, "FFmpeg's H.264 parser is not available\n");
            std::exit(2);
        }
        if (completeFrames) parser->flags |= PARSER_FLAG_COMPLETE_FRAMES;
    }
    ~FFmpegParser() {
        av_parser_close(parser);
        avcodec_free_context(&context);
    }
    // Feeds bytes; returns the number of pictures the parser put out.
    unsigned Feed(const uint8_t* data, int size, std::vector<uint32_t>* sizes = nullptr) {
        unsigned pictures = 0;
        do {
            uint8_t* out = nullptr;
            int outSize = 0;
            const int used = av_parser_parse2(parser, context, &out, &outSize, data, size, AV_NOPTS_VALUE,
                                              AV_NOPTS_VALUE, 0);
            if (outSize > 0) {
                ++pictures;
                if (sizes) sizes->push_back(static_cast<uint32_t>(outSize));
            }
            if (used <= 0 && outSize == 0) break;
            if (data != nullptr) data += used;
            size -= used;
        } while (size > 0);
        return pictures;
    }
    const AVCodec* codec = nullptr;
    AVCodecContext* context = nullptr;
    AVCodecParserContext* parser = nullptr;
};

std::vector<SampleSpan> CutIntoSamples(const std::vector<uint8_t>& stream) {
    FFmpegParser ffmpeg(false);
    std::vector<uint32_t> sizes;
    ffmpeg.Feed(stream.data(), static_cast<int>(stream.size()), &sizes);
    ffmpeg.Feed(nullptr, 0, &sizes);  // flush the last picture
    std::vector<SampleSpan> samples;
    size_t offset = 0;
    for (uint32_t size : sizes) {
        samples.push_back({offset, size});
        offset += size;
    }
    if (offset != stream.size()) {
        std::fprintf(stderr, "the samples do not cover the stream (%zu of %zu bytes)\n", offset, stream.size());
        std::exit(2);
    }
    return samples;
}

// Best of several timed rounds of `work`, each round repeated until it lasts 100 ms or more;
// the rounds of the two parsers alternate so that both see the same machine.
double SecondsPerRun(const std::function<void()>& work) {
    using Clock = std::chrono::steady_clock;
    unsigned runs = 1;
    for (;;) {
        const auto start = Clock::now();
        for (unsigned i = 0; i < runs; ++i) work();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (seconds >= 0.1) return seconds / runs;
        runs *= 2;
    }
}

void Compare(const char* what, size_t bytes, size_t samples, const std::function<void()>& ours,
             const std::function<void()>& theirs) {
    double best[2] = {1e9, 1e9};
    for (int round = 0; round < 7; ++round) {
        best[0] = std::min(best[0], SecondsPerRun(ours));
        best[1] = std::min(best[1], SecondsPerRun(theirs));
    }
    const double mb = bytes / 1e6;
    std::printf("%-12s  parser %8.1f MB/s %8.0f ns/sample   FFmpeg %8.1f MB/s %8.0f ns/sample   ratio %.2f\n",
                what, mb / best[0], best[0] * 1e9 / samples, mb / best[1], best[1] * 1e9 / samples,
                best[1] / best[0]);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s STREAM.h264 [REPEAT]\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<uint8_t> once((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int repeat = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    std::vector<uint8_t> stream;
    for (int i = 0; i < repeat; ++i) stream.insert(stream.end(), once.begin(), once.end());
    if (stream.empty()) {
        std::fprintf(stderr, "%s: no data\n", argv[1]);
        return 2;
    }
    const std::vector<SampleSpan> samples = CutIntoSamples(stream);

    // Both parsers must see every picture, or the figures compare different work.
    SampleCounts counts;
    {
        H264StreamParser parser;
        for (const SampleSpan& s : samples) WalkSample(parser, stream.data() + s.offset, s.size, counts);
    }
    unsigned ffmpegPictures = 0;
    {
        FFmpegParser ffmpeg(true);
        for (const SampleSpan& s : samples) ffmpegPictures += ffmpeg.Feed(stream.data() + s.offset, static_cast<int>(s.size));
    }
    std::printf("%s x%d: %zu bytes, %zu samples, %u parameter sets, %u slices, %u failures; FFmpeg: %u pictures\n",
                argv[1], repeat, stream.size(), samples.size(), counts.parameterSets, counts.slices, counts.failures,
                ffmpegPictures);
    if (counts.failures != 0 || ffmpegPictures != samples.size() || counts.slices < samples.size()) {
        std::fprintf(stderr, "the parsers did not read every picture\n");
        return 1;
    }

    volatile uint32_t sink = 0;
    H264StreamParser parser;
    Compare("samples", stream.size(), samples.size(),
            [&] {
                for (const SampleSpan& s : samples) {
                    const uint8_t* data = stream.data() + s.offset;
                    uint32_t offset = 0;
                    if (parser.ParseParameterSets(data, s.size, &offset) != kH264Ok) offset = 0;
                    CMFBuffer buffer(data, s.size);
                    buffer.Advance(offset);
                    uint32_t unitSize = 0;
                    parser.ParseNextNalUnit(buffer, &unitSize);
                    sink = sink + parser.PictureOrder().PicOrderCnt;
                }
            },
            [&] {
                FFmpegParser ffmpeg(true);
                for (const SampleSpan& s : samples) {
                    ffmpeg.Feed(stream.data() + s.offset, static_cast<int>(s.size));
                    sink = sink + static_cast<uint32_t>(ffmpeg.parser->output_picture_number);
                }
            });
    Compare("byte stream", stream.size(), samples.size(),
            [&] {
                SampleCounts c;
                for (const SampleSpan& s : samples) WalkSample(parser, stream.data() + s.offset, s.size, c);
                sink = sink + c.slices;
            },
            [&] {
                FFmpegParser ffmpeg(false);
                unsigned pictures = 0;
                for (size_t at = 0; at < stream.size(); at += 65536) {
                    pictures += ffmpeg.Feed(stream.data() + at, static_cast<int>(std::min<size_t>(65536, stream.size() - at)));
                }
                pictures += ffmpeg.Feed(nullptr, 0);
                sink = sink + pictures;
            });
    return 0;
}
