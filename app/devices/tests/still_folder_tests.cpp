// The still-folder setting: kept whole up to a system path's length, cut only past it, emptied by
// null, and unchanged when its own text is handed back (as start-up and re-selection do).
#include <gtest/gtest.h>

#include <string>

#include "devices/still_folder.h"

using namespace ostrel::devices;

TEST(StillFolder, KeepsTheFolderWholeUpToAPathsLength) {
    struct Case {
        std::wstring given;
        std::wstring kept;
    };
    const std::wstring longest(259, L'a');
    const Case cases[] = {
        {L"C:\\stills", L"C:\\stills"},
        {std::wstring(200, L'b'), std::wstring(200, L'b')},  // past the 129 characters of a path field
        {longest, longest},
        {longest + L"zz", longest},
        {L"", L""},
    };
    for (const Case& c : cases) {
        SetStillFolder(L"previous folder, longer than the next");
        SetStillFolder(c.given.c_str());
        EXPECT_EQ(std::wstring(StillFolder()), c.kept) << c.given.size();
        EXPECT_EQ(StillFolder(), g_szStillPath);
    }
    SetStillFolder(L"C:\\stills");
    SetStillFolder(nullptr);
    EXPECT_STREQ(StillFolder(), L"");
    SetStillFolder(L"C:\\stills");
    SetStillFolder(StillFolder());
    EXPECT_STREQ(StillFolder(), L"C:\\stills");
    SetStillFolder(L"");
}
