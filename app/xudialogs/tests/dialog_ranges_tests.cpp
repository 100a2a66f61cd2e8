// The value ranges of the model dialogs as a user meets them: the exposure-compensation edits
// refuse one below and one above their range and send both ends, and each trackbar's range as the
// control itself reports it. The ranges are written out here from each dialog's description, not
// read from the data files the dialogs are built from.
#include <gtest/gtest.h>

#include <string>

#include "model_dialog_fixture.h"

namespace {

using namespace dialog_test;

struct CheckedEdit {
    int cameraType;
    int edit, set;
    const char* setExport;
    unsigned lowest, highest;
};

const CheckedEdit kExposureEdits[] = {
    {10, 1821, 1823, "SetExposureCompensationAgate", 8000, 1000000},
    {11, 1062, 1213, "SetExposureCompensationXenotime", 8000, 1000000},
    {12, 1760, 1762, "SetExposureCompensationKyanite", 8000, 1000000},
    {13, 1695, 1697, "SetExposureCompensationBeryl", 8000, 1000000},
    {14, 1883, 1885, "SetExposureCompensationJasper", 8000, 1000000},
    {20, 1996, 1994, "SetExposureCompensationQuartzite", 8000, 1000000},
    {21, 2003, 2004, "SetExposureCompensationMagnetite", 8000, 1000000},
    {32, 2204, 2206, "SetExposureCompensationEpidote", 50, 1000000},
    {34, 2258, 2260, "SetExposureCompensationVariscite", 8000, 1000000},
    {42, 2454, 2456, "SetExposureCompensationOrpiment", 8000, 1000000},
    {49, 2690, 2691, "SetExposureCompensationWulfenite", 50, 1000000},
};

struct TrackbarRange {
    int cameraType;
    int trackbar;
    int first, last;
};

const TrackbarRange kTrackbars[] = {
    {10, 1787, 0, 15},   {10, 1790, 10, 96},  // Agate de-noise, Q-factor
    {12, 1357, 0, 15},   {12, 1748, 10, 96},  // Kyanite
    {13, 1642, 0, 15},   {13, 1643, 10, 96},  // Beryl
    {14, 1599, 0, 15},   {14, 1595, 10, 96},  // Jasper
    {15, 1921, 0, 5},    {15, 1937, 1, 60},   // Iolite colour kill, exposure compensation
    {16, 1523, 0, 1022}, {16, 1620, 0, 895},  {16, 1621, 0, 895}, {16, 1622, 0, 895},  // Unakite
    {20, 2001, 0, 15},   {20, 1978, 10, 96},  // Quartzite
    {29, 2101, 1, 10},                        // Realgar average brightness
    {30, 2125, 0, 5},                         // Jadeite colour kill
    {32, 2200, 0, 15},   {32, 2209, 10, 96},  // Epidote
    {34, 2262, 0, 15},   {34, 2252, 10, 96},  // Variscite
    {39, 2386, 0, 100},                       // Halite JPEG quality
    {46, 2511, 0, 4},    {46, 2538, 0, 65535},  // barcode camera gain, exposure
    {47, 2590, 0, 5},    {47, 2593, 1, 60},   // Andesite colour kill, exposure compensation
    {48, 2629, 0, 8},    {48, 2633, 0, 31},   {48, 2637, 0, 100},  // Garnet brightness, contrast, gain
    {49, 2661, 0, 15},                        // Wulfenite de-noise
    {50, 2655, 0, 48},                        // Spinel gain
};

class DialogRanges : public ModelDialogTest {
protected:
    // The calls of the set export made since the log was last cleared.
    std::vector<std::string> SetCalls(const char* setExport) {
        std::vector<std::string> calls;
        for (const std::string& call : ostrel_fakes::Log()) {
            if (call.rfind(std::string(setExport) + "(", 0) == 0) calls.push_back(call);
        }
        return calls;
    }
};

}  // namespace

TEST_F(DialogRanges, ExposureEditsSendTheirEndsAndRefuseOneBeyond) {
    for (const CheckedEdit& e : kExposureEdits) {
        SCOPED_TRACE(e.setExport);
        Open(e.cameraType);
        const struct {
            unsigned value;
            bool sent;
        } typed[] = {{e.lowest - 1, false}, {e.lowest, true}, {e.highest, true}, {e.highest + 1, false}};
        for (const auto& t : typed) {
            ostrel_fakes::ClearLog();
            SetDlgItemTextW(m_dialog, e.edit, std::to_wstring(t.value).c_str());
            Command(m_dialog, e.set, BN_CLICKED);
            const std::vector<std::string> expected =
                t.sent ? std::vector<std::string>{std::string(e.setExport) + "(" + std::to_string(t.value) + ")"}
                       : std::vector<std::string>{};
            EXPECT_EQ(SetCalls(e.setExport), expected) << t.value;
        }
    }
}

TEST_F(DialogRanges, TrackbarsReportTheirRange) {
    // Reading a range changes nothing: the trackbars of one camera type share one opening.
    int opened = -1;
    for (const TrackbarRange& t : kTrackbars) {
        SCOPED_TRACE("camera type " + std::to_string(t.cameraType) + ", trackbar " + std::to_string(t.trackbar));
        if (t.cameraType != opened) {
            Open(t.cameraType);
            opened = t.cameraType;
        }
        ASSERT_NE(GetDlgItem(m_dialog, t.trackbar), nullptr);
        EXPECT_EQ(SendDlgItemMessageW(m_dialog, t.trackbar, TBM_GETRANGEMIN, 0, 0), t.first);
        EXPECT_EQ(SendDlgItemMessageW(m_dialog, t.trackbar, TBM_GETRANGEMAX, 0, 0), t.last);
    }
}
