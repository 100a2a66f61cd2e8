// The expectations FFmpeg's trace_headers wrote for the committed x264 streams
// (fixtures/expected.txt, made by fixtures/make-fixtures.sh): per fixture its samples, and per
// sample the parameter sets and slices with every syntax element the trace printed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace h264_fixtures {

using Fields = std::vector<std::pair<std::string, int64_t>>;

struct Unit {
    std::string kind;  // sps, pps or slice
    Fields fields;
    int64_t Get(const std::string& name, int64_t otherwise = -1) const {
        for (const auto& f : fields) {
            if (f.first == name) return f.second;
        }
        return otherwise;
    }
};

struct Sample {
    uint32_t offset = 0;
    uint32_t size = 0;
    bool key = false;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<Unit> units;
};

struct Fixture {
    std::string name;
    std::vector<Sample> samples;
};

// A file of the fixture folder (MFGRAB_H264_FIXTURES, defined by the test's build).
inline std::string FixturePath(const std::string& name) { return std::string(MFGRAB_H264_FIXTURES) + "/" + name; }

inline std::vector<Fixture> LoadExpectations() {
    std::ifstream in(FixturePath("expected.txt"));
    std::vector<Fixture> fixtures;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "fixture") {
            fixtures.emplace_back();
            words >> fixtures.back().name;
        } else if (kind == "sample") {
            Sample sample;
            words >> sample.offset >> sample.size;
            std::string word;
            while (words >> word) {
                if (word == "key") {
                    sample.key = true;
                } else {
                    std::sscanf(word.c_str(), "%ux%u", &sample.width, &sample.height);
                }
            }
            fixtures.back().samples.push_back(sample);
        } else if (!kind.empty()) {
            Unit unit{kind, {}};
            std::string pair;
            while (words >> pair) {
                const size_t eq = pair.find('=');
                unit.fields.emplace_back(pair.substr(0, eq), std::stoll(pair.substr(eq + 1)));
            }
            fixtures.back().samples.back().units.push_back(unit);
        }
    }
    return fixtures;
}

inline std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The fixture of that name, or null.
inline const Fixture* FindFixture(const std::vector<Fixture>& fixtures, const std::string& name) {
    for (const Fixture& f : fixtures) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

// The committed streams, for tests that run on each of them.
inline std::vector<std::string> FixtureNames() {
    return {"camera_main_1080p.h264", "high_1080p_vui.h264", "main_720p_vui.h264", "baseline_720p_novui_3byte.h264",
            "size_change_1080p_720p.h264"};
}

// A test name for the stream (letters and digits only).
inline std::string FixtureTestName(const std::string& file) {
    std::string name = file.substr(0, file.find('.'));
    for (char& c : name) {
        if (c == '_') c = 'X';
    }
    return name;
}

}  // namespace h264_fixtures
