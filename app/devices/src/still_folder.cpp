/*
 * Keeps the still folder in one fixed buffer, cutting longer text to fit and filling the rest with
 * NULs; a null folder empties it.
 */
#include "devices/still_folder.h"

#include <cwchar>

wchar_t g_szStillPath[ostrel::devices::kStillFolderChars] = {};

namespace ostrel::devices {

void SetStillFolder(const wchar_t* folder) {
    if (folder == g_szStillPath) return;
    size_t length = 0;
    for (; folder && folder[length] && length + 1 < kStillFolderChars; ++length) g_szStillPath[length] = folder[length];
    std::wmemset(g_szStillPath + length, L'\0', kStillFolderChars - length);
}

}  // namespace ostrel::devices
