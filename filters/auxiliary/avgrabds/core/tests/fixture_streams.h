// The committed test streams: each NAME.<ext> holds the compressed samples back to back,
// NAME.sizes each sample's length, NAME.yuyv the YUYV pictures Debian's ffmpeg decodes from it.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace avgrabds_test {

using Bytes = std::vector<uint8_t>;

struct FixtureStream {
    std::vector<Bytes> samples;
    std::vector<Bytes> frames;  // expected YUYV pictures, one per picture decoded
    int width = 0;
    int height = 0;
};

inline Bytes ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// dir: the fixture folder; empty result when a file is missing or inconsistent.
inline FixtureStream LoadFixture(const std::string& dir, const std::string& name, const std::string& extension) {
    FixtureStream s;
    s.width = 48;
    s.height = 32;
    const Bytes stream = ReadFileBytes(dir + "/" + name + "." + extension);
    std::ifstream sizes(dir + "/" + name + ".sizes");
    size_t offset = 0;
    for (size_t n; sizes >> n;) {
        if (offset + n > stream.size()) return {};
        s.samples.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(offset),
                               stream.begin() + static_cast<std::ptrdiff_t>(offset + n));
        offset += n;
    }
    if (offset != stream.size()) return {};
    const Bytes yuyv = ReadFileBytes(dir + "/" + name + ".yuyv");
    const size_t frameBytes = static_cast<size_t>(s.width) * static_cast<size_t>(s.height) * 2;
    if (yuyv.empty() || yuyv.size() % frameBytes != 0) return {};
    for (size_t at = 0; at < yuyv.size(); at += frameBytes) {
        s.frames.emplace_back(yuyv.begin() + static_cast<std::ptrdiff_t>(at),
                              yuyv.begin() + static_cast<std::ptrdiff_t>(at + frameBytes));
    }
    return s;
}

}  // namespace avgrabds_test
