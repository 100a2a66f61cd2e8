// Path splitting, camera identification over the whole ID table, the one-model predicates with
// their substring rule, the placeholder IDs against the text of real device paths, and the rule
// that decides which devices the lists take.
#include <gtest/gtest.h>

#include <cwctype>
#include <set>
#include <string>
#include <vector>

#include "devices/camera_types.h"

using namespace ostrel::devices;

namespace {

constexpr const wchar_t* kMaker = L"2e7c";

// The path of a composite capture interface as Windows writes it (lower case), with the kernel-
// streaming capture category's GUID at its end.
constexpr const wchar_t* kCaptureCategoryText = L"{65e8773d-8f56-11d0-a3b9-00a0c9223196}";
std::wstring CapturePath(const std::wstring& vid, const std::wstring& pid, const std::wstring& instance = L"6&1a2b3c4d&0&0000") {
    return L"\\\\?\\usb#vid_" + vid + L"&pid_" + pid + L"&mi_00#" + instance + L"#" + kCaptureCategoryText + L"\\global";
}
// The virtual camera's path shape (testing/virtual_camera): no interface tag, its own instance.
std::wstring VirtualCameraPath(const std::wstring& vid, const std::wstring& pid) {
    return L"\\\\?\\usb#vid_" + vid + L"&pid_" + pid + L"#7&1a2b3c4d&0&0000#" + kCaptureCategoryText + L"\\global";
}

CameraEnum Identify(std::wstring path) {
    wchar_t vid[kIdChars];
    wchar_t pid[kIdChars];
    GetVidPidFromDevicePath(path.data(), vid, pid);
    return IdentifyCamera(vid, pid);
}

bool Passes(ModelTest test, std::wstring path) { return PathPassesModelTest(test, path.data()); }

std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(towupper(c));
    return text;
}

}  // namespace

TEST(DevicePath, SplitTakesUpToFourCharactersAfterEachTag) {
    struct Case {
        const wchar_t* path;
        const wchar_t* vid;
        const wchar_t* pid;
    } cases[] = {
        {L"\\\\?\\USB#VID_2E7C&PID_C017&MI_00#x", L"2e7c", L"c017"},
        {L"\\\\?\\usb#vid_04b4&pid_c005#x", L"04b4", L"c005"},
        {L"\\\\?\\usb#pid_c005", L"", L"c005"},       // no vendor tag
        {L"\\\\?\\usb#vid_2e7c#x", L"2e7c", L""},     // no product tag
        {L"vid_2e&pid_c", L"2e&p", L"c"},             // short tails are cut where the path ends
        {L"", L"", L""},
    };
    for (const Case& c : cases) {
        std::wstring path = c.path;
        wchar_t vid[kIdChars] = L"zzzz";
        wchar_t pid[kIdChars] = L"zzzz";
        GetVidPidFromDevicePath(path.data(), vid, pid);
        EXPECT_STREQ(vid, c.vid) << c.path;
        EXPECT_STREQ(pid, c.pid) << c.path;
        for (wchar_t ch : path) EXPECT_FALSE(ch >= L'A' && ch <= L'Z') << "lower-cased in place: " << c.path;
    }
    std::wstring path = L"VID_2E7C&PID_C001";
    wchar_t pid[kIdChars];
    GetVidPidFromDevicePath(path.data(), nullptr, pid);  // either output may be left out
    EXPECT_STREQ(pid, L"c001");
    GetVidPidFromDevicePath(nullptr, nullptr, pid);
    EXPECT_STREQ(pid, L"");
}

TEST(DevicePath, SplitNeverReadsPastTheLongestPath) {
    std::vector<wchar_t> unterminated(kMaxDevicePath + 8, L'A');
    wchar_t vid[kIdChars];
    GetVidPidFromDevicePath(unterminated.data(), vid, nullptr);
    EXPECT_STREQ(vid, L"");
    EXPECT_EQ(unterminated[kMaxDevicePath - 1], L'a');
    EXPECT_EQ(unterminated[kMaxDevicePath], L'A');  // untouched past the limit
}

TEST(DevicePath, CaseChangesOnlyAsciiLettersUpToTheNulOrTheLongestPath) {
    std::wstring path = L"\\\\?\\usb#vid_2560&PID_c1d0#5&ab\u00e9{65E8}";
    UpperCaseDevicePath(path.data());
    EXPECT_EQ(path, L"\\\\?\\USB#VID_2560&PID_C1D0#5&AB\u00e9{65E8}");
    LowerCaseDevicePath(path.data());
    EXPECT_EQ(path, L"\\\\?\\usb#vid_2560&pid_c1d0#5&ab\u00e9{65e8}");
    wchar_t cut[] = L"ab\0cd";
    UpperCaseDevicePath(cut);
    EXPECT_EQ(std::wstring(cut, 5), std::wstring(L"AB\0cd", 5));
    std::vector<wchar_t> unterminated(kMaxDevicePath + 8, L'a');
    UpperCaseDevicePath(unterminated.data());
    EXPECT_EQ(unterminated[kMaxDevicePath - 1], L'A');
    EXPECT_EQ(unterminated[kMaxDevicePath], L'a');  // untouched past the limit
    UpperCaseDevicePath(nullptr);
}

TEST(Identification, EverySlotWithEveryListedVendor) {
    for (const wchar_t* vendor : CameraVIDTable) {
        for (int slot = 0; slot < ostrel::kCameraTypeCount; ++slot) {
            const CameraEnum expected = (slot == 26 || slot == 31) ? CameraRutile : static_cast<CameraEnum>(slot);
            EXPECT_EQ(Identify(CapturePath(vendor, CameraPIDTable[slot])), expected) << vendor << " slot " << slot;
        }
    }
}

TEST(Identification, CaseUnknownIdsAndMissingTags) {
    const std::wstring rutile = CameraPIDTable[CameraRutile];
    struct Case {
        std::wstring path;
        CameraEnum expected;
    } cases[] = {
        {Upper(CapturePath(kMaker, CameraPIDTable[CameraAgate])), CameraAgate},
        {CapturePath(kMaker, CameraPIDTable[CameraAgate]), CameraAgate},
        {CapturePath(L"04b4", CameraPIDTable[CameraOlivine]), CameraOlivine},  // vendor and product not paired
        {CapturePath(L"1234", CameraPIDTable[CameraAgate]), CameraNone},
        {CapturePath(kMaker, L"ffff"), CameraNone},
        {L"\\\\?\\root#image#0000#" + std::wstring(kCaptureCategoryText), CameraNone},
        {L"\\\\?\\usb#pid_" + rutile, CameraNone},
        {L"\\\\?\\usb#vid_2e7c&pid_" + rutile.substr(0, 3), CameraNone},  // a product ID cut short
    };
    for (const Case& c : cases) EXPECT_EQ(Identify(c.path), c.expected) << c.path;
    EXPECT_EQ(IdentifyCamera(nullptr, L"c000"), CameraNone);
    EXPECT_EQ(IdentifyCamera(L"2e7c", nullptr), CameraNone);
}

TEST(Predicates, EachModelOnItsOwnIdsOnly) {
    struct Case {
        ModelTest test;
        const wchar_t* vendor;
        std::vector<int> slots;  // product slots that pass
    } cases[] = {
        {ModelTest::RutileSelected, kMaker, {23, 26, 31}},
        {ModelTest::RutileDevicePath, kMaker, {23, 26}},
        {ModelTest::Dovran, L"04b4", {17}},
        {ModelTest::Hematite, kMaker, {38}},
        {ModelTest::Marcasite, kMaker, {35}},
        {ModelTest::Cinnabar, kMaker, {36}},
        {ModelTest::Rhyolite, kMaker, {44}},
        {ModelTest::Wulfenite, kMaker, {49}},
    };
    for (const Case& c : cases) {
        const std::set<int> passing(c.slots.begin(), c.slots.end());
        for (int slot = 0; slot < ostrel::kCameraTypeCount; ++slot) {
            const bool expected = passing.count(slot) == 1;
            EXPECT_EQ(Passes(c.test, CapturePath(c.vendor, CameraPIDTable[slot])), expected)
                << "test " << static_cast<int>(c.test) << " slot " << slot;
            EXPECT_EQ(Passes(c.test, VirtualCameraPath(c.vendor, CameraPIDTable[slot])), expected)
                << "test " << static_cast<int>(c.test) << " slot " << slot;
        }
        // Another vendor never passes.
        EXPECT_FALSE(Passes(c.test, CapturePath(L"1234", CameraPIDTable[c.slots.front()])));
    }
}

TEST(Predicates, SearchTheWholePathAndUpperCaseIt) {
    const std::wstring marcasite = CameraPIDTable[CameraMarcasite];
    // The product ID's digits in the instance part satisfy the test although "pid_" differs.
    std::wstring path = CapturePath(kMaker, L"ffff", L"6&" + marcasite + L"abcd&0&0000");
    EXPECT_TRUE(PathPassesModelTest(ModelTest::Marcasite, path.data()));
    EXPECT_EQ(path, Upper(path));
    // So does a vendor ID found anywhere: the rule is the text, not the field.
    std::wstring vendorElsewhere = L"\\\\?\\usb#vid_ffff&pid_" + marcasite + L"#2e7c";
    EXPECT_TRUE(PathPassesModelTest(ModelTest::Marcasite, vendorElsewhere.data()));
    EXPECT_FALSE(PathPassesModelTest(ModelTest::Marcasite, nullptr));
}

// The predicates match four-character IDs anywhere in a path, so the configured IDs must not
// occur by chance in the parts that every capture device's path shares, nor in one another's
// slots' test paths.
TEST(CameraIdTable, NoIdOccursInTheSharedTextOfDevicePaths) {
    const std::wstring fixedText = Upper(std::wstring(kCaptureCategoryText) + L"\\GLOBAL#6&1A2B3C4D&0&0000#7&1A2B3C4D&0&0000&MI_00");
    std::set<std::wstring> seen;
    for (int slot = 0; slot < ostrel::kCameraTypeCount; ++slot) {
        const std::wstring pid = CameraPIDTable[slot];
        ASSERT_EQ(pid.size(), 4u) << slot;
        EXPECT_EQ(pid, Upper(pid)) << slot;
        EXPECT_EQ(pid.find_first_not_of(L"0123456789ABCDEF"), std::wstring::npos) << slot;
        EXPECT_TRUE(seen.insert(pid).second) << "product ID used twice: slot " << slot;
        EXPECT_EQ(fixedText.find(pid), std::wstring::npos) << "slot " << slot;
        for (const wchar_t* vendor : CameraVIDTable) {
            const std::wstring path = Upper(CapturePath(vendor, pid));
            for (int other = 0; other < ostrel::kCameraTypeCount; ++other) {
                if (other == slot) continue;
                EXPECT_EQ(path.find(CameraPIDTable[other]), std::wstring::npos)
                    << "slot " << other << " inside the path of slot " << slot;
            }
        }
    }
    for (const wchar_t* vendor : CameraVIDTable) {
        EXPECT_EQ(fixedText.find(vendor), std::wstring::npos) << vendor;
        EXPECT_FALSE(seen.count(vendor)) << vendor;
    }
}

TEST(ListRule, EntriesPerDeviceAndFit) {
    EXPECT_EQ(VideoEntriesFor(L"p", L"Camera"), 1);
    EXPECT_EQ(VideoEntriesFor(L"p", L"Rhyolite_USB"), 2);
    EXPECT_EQ(VideoEntriesFor(L"p", L"rhyolite_usb"), 1);  // the two-stream name is compared exactly
    EXPECT_EQ(VideoEntriesFor(L"p", L""), 0);
    EXPECT_EQ(VideoEntriesFor(L"p", nullptr), 0);
    EXPECT_EQ(VideoEntriesFor(L"", L"Camera"), 0);
    EXPECT_EQ(VideoEntriesFor(nullptr, L"Camera"), 0);
    EXPECT_EQ(AudioEntriesFor(true, L"Mic"), 1);
    EXPECT_EQ(AudioEntriesFor(false, L"Mic"), 0);
    EXPECT_EQ(AudioEntriesFor(true, L""), 0);
    EXPECT_TRUE(EntriesFit(9, 1, 10));
    EXPECT_FALSE(EntriesFit(9, 2, 10));  // a pair fits whole or not at all
    EXPECT_TRUE(EntriesFit(8, 2, 10));
    EXPECT_FALSE(EntriesFit(10, 1, 10));
    EXPECT_FALSE(EntriesFit(0, 0, 10));
}
