// A decoder stand-in for the pipeline tests: every sample whose first byte is not 0 "decodes"
// into a planar picture filled with that byte, so a torn or stale frame shows at once.
#pragma once

#include <atomic>
#include <cstring>

#include "avgrabds/picture_decoder.h"

namespace avgrabds_test {

class FakeDecoder final : public avgrabds::PictureDecoder {
public:
    struct Counters {
        std::atomic<int> opens{0};
        std::atomic<int> decodes{0};
    };
    explicit FakeDecoder(Counters* counters, avgrabds::ChromaLayout layout = avgrabds::ChromaLayout::Planar422)
        : m_counters(counters), m_layout(layout) {}

    avgrabds::DecoderOpenResult Open(avgrabds::InputCodec, int32_t, int32_t) override {
        ++m_counters->opens;
        m_open = true;
        return avgrabds::DecoderOpenResult::Opened;
    }
    int Decode(const uint8_t* data, size_t length, int32_t width, int32_t height, uint8_t* planar,
               size_t planarLength, avgrabds::DecodedPicture* picture) override {
        ++m_counters->decodes;
        if (!m_open || length == 0 || data[0] == 0) return 0;
        const size_t need = avgrabds::PlanarPictureBytes(m_layout, width, height);
        if (need == 0 || planarLength < need) return 0;
        // Written a row at a time, so a reader racing the write would see two values.
        for (size_t i = 0; i < need; i += 16) std::memset(planar + i, data[0], need - i < 16 ? need - i : 16);
        picture->layout = m_layout;
        picture->width = width;
        picture->height = height;
        return static_cast<int>(length);
    }

private:
    Counters* m_counters;
    avgrabds::ChromaLayout m_layout;
    bool m_open = false;
};

}  // namespace avgrabds_test
