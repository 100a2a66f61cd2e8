// Feeds arbitrary files to the register-list scanner: it must stay inside the buffer and only
// report lines that the file really holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "xudialogs/register_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the input size, so any read past it is caught.
    std::vector<unsigned char> copy(data, data + size);
    const auto lines = xudialogs::ScanRegisterList(copy.data(), copy.size());
    if (lines.size() * 12 > size + 12) abort();
    for (const auto& line : lines)
        if (line.slave[0] != '6' || line.slave[1] != '0') abort();
    return 0;
}
