// Builds H.264 syntax by hand for the parser tests: bits, Exp-Golomb codes, RBSP trailing bits,
// emulation prevention and start codes.
#pragma once

#include <cstdint>
#include <vector>

class BitWriter {
public:
    BitWriter& Bits(uint32_t value, unsigned n) {
        for (unsigned i = n; i-- > 0;) Bit((value >> i) & 1);
        return *this;
    }
    BitWriter& Flag(bool value) { return Bit(value ? 1 : 0); }
    BitWriter& UE(uint32_t value) {
        const uint64_t code = uint64_t{value} + 1;
        unsigned length = 0;
        while ((code >> length) > 1) ++length;
        for (unsigned i = 0; i < length; ++i) Bit(0);
        for (unsigned i = length + 1; i-- > 0;) Bit(static_cast<int>((code >> i) & 1));
        return *this;
    }
    BitWriter& SE(int32_t value) {
        return UE(value > 0 ? static_cast<uint32_t>(2 * value - 1) : static_cast<uint32_t>(-2 * int64_t{value}));
    }
    // rbsp_trailing_bits: a 1, then zeros to the byte boundary.
    BitWriter& Trailing() {
        Bit(1);
        while (m_bits % 8) Bit(0);
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    BitWriter& Bit(int bit) {
        if (m_bits % 8 == 0) m_bytes.push_back(0);
        if (bit) m_bytes.back() |= static_cast<uint8_t>(0x80 >> (m_bits % 8));
        ++m_bits;
        return *this;
    }
    std::vector<uint8_t> m_bytes;
    size_t m_bits = 0;
};

// The RBSP with an emulation-prevention byte before every 00, 01, 02 or 03 that follows 00 00.
inline std::vector<uint8_t> Escape(const std::vector<uint8_t>& rbsp) {
    std::vector<uint8_t> out;
    unsigned zeros = 0;
    for (uint8_t b : rbsp) {
        if (zeros >= 2 && b <= 3) {
            out.push_back(3);
            zeros = 0;
        }
        out.push_back(b);
        zeros = b == 0 ? zeros + 1 : 0;
    }
    return out;
}

// Start code (4 bytes unless `shortCode`), header byte, then the escaped RBSP.
inline std::vector<uint8_t> NalUnit(uint8_t header, const std::vector<uint8_t>& rbsp, bool shortCode = false) {
    std::vector<uint8_t> out = shortCode ? std::vector<uint8_t>{0, 0, 1} : std::vector<uint8_t>{0, 0, 0, 1};
    out.push_back(header);
    const std::vector<uint8_t> payload = Escape(rbsp);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

inline std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
