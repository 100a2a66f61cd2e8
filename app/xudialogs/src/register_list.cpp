#include "xudialogs/register_list.h"

namespace xudialogs {

std::vector<RegisterLine> ScanRegisterList(const unsigned char* data, size_t size) {
    std::vector<RegisterLine> lines;
    if (!data) return lines;
    constexpr size_t kLineChars = 10;
    size_t pos = 0;
    // Each candidate needs "\r\n60" at pos; the line starts two bytes later.
    while (size >= 4 && pos <= size - 4) {
        if (data[pos] != '\r' || data[pos + 1] != '\n' || data[pos + 2] != '6' || data[pos + 3] != '0') {
            ++pos;
            continue;
        }
        const size_t start = pos + 2;
        if (size - start < kLineChars) break;  // the line runs past the end of the file
        const unsigned char* l = data + start;
        RegisterLine line;
        line.slave[0] = l[0];
        line.slave[1] = l[1];
        for (int i = 0; i < 4; ++i) line.address[i] = l[3 + i];
        line.data[0] = l[8];
        line.data[1] = l[9];
        lines.push_back(line);
        pos = start + kLineChars;
    }
    return lines;
}

}  // namespace xudialogs
