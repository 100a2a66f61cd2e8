// What Debian's ffprobe reads back from a written AVI file: its streams and the video packets.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace recording_test {

struct ProbedPacket {
    long long dts = 0;  // AVI gives video packets decoding timestamps only
    long size = 0;
    bool key = false;
};

struct ProbedFile {
    bool read = false;
    std::string error;                      // why it was not read, for the assertion's message
    std::vector<std::string> streamCodecs;  // one entry per stream of any type
    std::vector<ProbedPacket> packets;      // video packets that carry data
};

inline std::string RunCapturing(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[4096];
        for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
        if (pclose(pipe) != 0) return {};
    }
    return out;
}

// path must not hold a single quote.
inline ProbedFile ProbeAvi(const std::string& path) {
    ProbedFile probed;
    if (std::system("command -v ffprobe >/dev/null 2>&1") != 0) {
        probed.error = "ffprobe is not installed (Debian package ffmpeg), so " + path + " cannot be read back";
        return probed;
    }
    const std::string streams =
        RunCapturing("ffprobe -v error -show_entries stream=codec_name -of csv=p=0 '" + path + "' 2>/dev/null");
    const std::string packets = RunCapturing("ffprobe -v error -select_streams v:0 -show_entries "
                                             "packet=dts,size,flags -of csv=p=0 '" + path + "' 2>/dev/null");
    if (streams.empty()) {
        probed.error = "ffprobe read no stream from " + path;
        return probed;
    }
    probed.read = true;
    std::istringstream s(streams);
    for (std::string line; std::getline(s, line);)
        if (!line.empty()) probed.streamCodecs.push_back(line);
    std::istringstream p(packets);
    for (std::string line; std::getline(p, line);) {
        ProbedPacket packet;
        char flags[8] = {};
        if (std::sscanf(line.c_str(), "%lld,%ld,%7s", &packet.dts, &packet.size, flags) < 2) continue;
        packet.key = flags[0] == 'K';
        if (packet.size > 0) probed.packets.push_back(packet);
    }
    return probed;
}

// One entry of the video stream as ffprobe reports it ("time_base", "r_frame_rate", "width", ...);
// empty when the file cannot be read. path must not hold a single quote.
inline std::string ProbeVideoStream(const std::string& path, const std::string& entry) {
    std::string value = RunCapturing("ffprobe -v error -select_streams v:0 -show_entries stream=" + entry +
                                     " -of default=noprint_wrappers=1:nokey=1 '" + path + "' 2>/dev/null");
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
    return value;
}

}  // namespace recording_test
