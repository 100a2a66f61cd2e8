// The capture settings dialogs' lists: grouping and sorting of still formats, size texts, the
// two-stream camera's video-pin choices, save formats and the audio choices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/capture_settings_rules.h"

namespace {

using shell::StillEntry;
using Texts = std::vector<std::wstring>;

// The input mixes the names and repeats 1920x1080 MJPG, so grouping, sorting and the removal of
// duplicates all have to work for the lists to match.
TEST(StillFormats, GroupedInTheFixedOrderAndSortedByWidth) {
    const StillEntry entries[] = {{L"MJPG", 640, 480}, {L"YUY2", 1920, 1080}, {L"MJPG", 1920, 1080},
                                  {L"YUY2", 640, 480}, {L"ABCD", 800, 600},   {L"MJPG", 1920, 1080}};
    const auto grouped = shell::GroupStillFormats(entries, 6);
    EXPECT_EQ(shell::StillFormatNames(grouped), (Texts{L"MJPG", L"YUY2"}));
    // Two records of the same name and size give one entry.
    EXPECT_EQ(shell::StillSizeTexts(grouped, L"MJPG"), (Texts{L"1920x1080", L"640x480"}));
    // YUY2 arrives with its widths already in descending order while MJPG arrives with 640 first;
    // both must come out widest first.
    EXPECT_EQ(shell::StillSizeTexts(grouped, L"YUY2"), (Texts{L"1920x1080", L"640x480"}));
    // ABCD has a valid size but is not among the names that grouping keeps, so its record is
    // dropped and its size list is empty.
    EXPECT_TRUE(shell::StillSizeTexts(grouped, L"ABCD").empty());
}

TEST(StillFormats, EqualWidthsKeepTheirOrder) {
    // The heights serve as tags for the input order. Widths sort downwards, so the two 1280
    // records (2, 4) come before the two 640 records (1, 3), each pair in its original order.
    StillEntry entries[] = {{L"Y8", 640, 1}, {L"Y8", 1280, 2}, {L"Y8", 640, 3}, {L"Y8", 1280, 4}};
    shell::InsertionSort(entries, 4);
    const int heights[] = {2, 4, 1, 3};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(entries[i].height, heights[i]) << i;
    StillEntry out = {};
    // Six letters fill the name array and leave no terminator. The copy must cut to five letters
    // and end the string itself.
    StillEntry longName = {{L'A', L'B', L'C', L'D', L'E', L'F'}, 1, 2};
    shell::StructCopy(&out, longName);
    EXPECT_STREQ(out.name, L"ABCDE");
}

TEST(SizeText, ParsedAroundTheFirstX) {
    struct Case {
        const wchar_t* text;
        int width, height;
    };
    // Digits are collected on each side of the x and other characters are skipped, so a1b2x3c4
    // gives 12 and 34. Without an x the height is 0, and the eleven nines are held to nine digits,
    // which still fit an int.
    for (const Case& c : {Case{L"1280x720", 1280, 720}, Case{L"1920", 1920, 0}, Case{L"a1b2x3c4", 12, 34}, Case{L"", 0, 0},
                          Case{L"99999999999x1", 999999999, 1}}) {
        // Starting from -1 shows that a 0 in the result was written by the parser.
        int w = -1, h = -1;
        shell::ParseSizeText(c.text, &w, &h);
        EXPECT_EQ(w, c.width) << c.text;
        EXPECT_EQ(h, c.height) << c.text;
    }
}

TEST(SaveFormats, PerCameraType) {
    int stereo = 0;
    // RGB24 leaves the stereo camera only the raw entry, so the caller's choice is moved from 0
    // (bmp) to 1 (raw) to match the list.
    EXPECT_EQ(shell::StillSaveFormats(9, L"RGB24", &stereo).entries, (Texts{L".raw format"}));
    EXPECT_EQ(stereo, 1);
    EXPECT_EQ(shell::StillSaveFormats(9, L"Y16", &stereo).entries, (Texts{L".bmp format", L".raw format"}));
    EXPECT_TRUE(shell::StillSaveFormats(9, L"MJPG", &stereo).entries.empty());
    // The stereo choice is optional for the other types; a null pointer is accepted here.
    EXPECT_EQ(shell::StillSaveFormats(8, L"Y16", nullptr).entries.size(), 3u);
    const auto garnet = shell::StillSaveFormats(48, L"Y16", nullptr);
    EXPECT_FALSE(garnet.reset);
    EXPECT_EQ(garnet.entries, (Texts{L"BMP", L"RAW"}));
    EXPECT_FALSE(shell::StillSaveFormats(44, L"H264", nullptr).offered);
}

TEST(VideoPin, OnlyTheKnownFormatsSizesAndRates) {
    // Each list has something to drop: NV12 among the formats, 1280x720 among the sizes and 25
    // among the rates. The repeated H264 and 1920x1080 records must merge into one entry each.
    const std::vector<shell::StreamFormat> formats = {
        {L"H264", 1920, 1080, 30}, {L"NV12", 1920, 1080, 30}, {L"MJPG", 640, 480, 60}, {L"H264", 3840, 2160, 15},
        {L"H264", 1280, 720, 30},  {L"H264", 1920, 1080, 60}, {L"H264", 1920, 1080, 25}};
    const auto names = shell::VideoPinFormats(formats);
    EXPECT_EQ(names.entries, (Texts{L"H264", L"MJPG"}));
    EXPECT_EQ(names.selected, 0);
    const auto sizes = shell::VideoPinSizes(formats, L"H264");
    EXPECT_EQ(sizes.entries, (Texts{L"1920x1080", L"3840x2160"}));
    EXPECT_EQ(sizes.selected, 0);  // the last record with an offered size is 1920x1080
    // The size is matched without regard to the format. Its records run at 30, 30, 60 and 25; 30
    // is listed once, 25 is not offered, and the selection lands on 60 at index 1.
    const auto rates = shell::VideoPinFrameRates(formats, L"1920x1080");
    EXPECT_EQ(rates.entries, (Texts{L"30", L"60"}));
    EXPECT_EQ(rates.selected, 1);
    EXPECT_TRUE(shell::VideoPinSizes({{L"H264", 1280, 720, 30}}, L"H264").entries.empty());
    EXPECT_EQ(shell::SourceReaderFormatIndex(L"H264"), 2);
    EXPECT_EQ(shell::SourceReaderFormatIndex(L"YUY2"), 3);
    EXPECT_EQ(shell::SourceReaderFormatIndex(L""), -1);
}

TEST(Audio, FormatTextsAndBitRates) {
    uint32_t channels = 0, rate = 0;
    // The rate is written in kHz and may have a decimal part: 44.1 has to become exactly 44100 Hz.
    ASSERT_TRUE(shell::AudioFormatFromText(L"6 Channel, 44.1 kHz", &channels, &rate));
    EXPECT_EQ(channels, 6u);
    EXPECT_EQ(rate, 44100u);
    ASSERT_TRUE(shell::AudioFormatFromText(L"1 Channel, 48 kHz", &channels, &rate));
    EXPECT_EQ(channels, 1u);
    EXPECT_EQ(rate, 48000u);
    EXPECT_FALSE(shell::AudioFormatFromText(L"", &channels, &rate));
    // The result is in bytes per second as a plain number; index 4 has no bit rate and gives 0.
    EXPECT_EQ(shell::AudioBitrateForIndex(2), 20000u);
    EXPECT_EQ(shell::AudioBitrateForIndex(4), 0u);
}

}  // namespace
