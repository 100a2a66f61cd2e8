// The register-list file of the sensor register tool: 8-bit text in which a register line is
// recognised only where CR LF is directly followed by "60". Counted from the line's first
// character: 0-1 the slave address "60", 2 any separator, 3-6 the register address (four hex
// digits, high byte first), 7 any separator, 8-9 the data byte (two hex digits). A recognised
// line whose ten characters do not all lie in the file is ignored; the search goes on after
// character 9. The scanner reads only inside [data, data + size): the file may hold anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace xudialogs {

struct RegisterLine {
    wchar_t slave[2];    // the characters as found, for the hex-pair writer
    wchar_t address[4];
    wchar_t data[2];
};

std::vector<RegisterLine> ScanRegisterList(const unsigned char* data, size_t size);

}  // namespace xudialogs
