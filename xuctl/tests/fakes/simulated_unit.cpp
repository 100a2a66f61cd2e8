/*
 * Plays the camera's side of the property requests in memory and records them, so that a test can
 * check both the results and the exact bytes sent. KsProperty logs a request, moves the clock and
 * asks the fail hook before it answers. Range and default queries are served from stored
 * descriptions, the Sodalite set from a register map, and other sets from the stored values.
 * Register reads in the map take two requests that share a latched address: a SET selects the
 * address, and a later GET returns what is there.
 */
#include "simulated_unit.h"

#include <cstring>

namespace xuctl_test {

const GUID kSorethUnit = {0xA8E5782B, 0x36E6, 0x4FA1, {0x87, 0xF8, 0x83, 0xE3, 0x2B, 0x32, 0x31, 0x24}};
const GUID kRutileUnit = {0x5A3C9E71, 0x2B84, 0x4F06, {0x9D, 0x1A, 0x7E, 0x53, 0xC0, 0xB8, 0xF2, 0x64}};
const GUID kSodaliteUnit = {0xA917C75D, 0x4119, 0x11DA, {0xAE, 0x0E, 0x00, 0x0D, 0x56, 0xAC, 0x7B, 0x4C}};
const GUID kPrehniteUnit = {0x0FB885C3, 0x68C2, 0x4547, {0x90, 0xF7, 0x8F, 0x47, 0x57, 0x9D, 0x95, 0xFC}};
const GUID kRhyoliteUnit = {0x63610682, 0x5070, 0x49AB, {0xB8, 0xCC, 0xB3, 0x85, 0x5E, 0x8D, 0x22, 0x1D}};

namespace {
const HRESULT kNotFound = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
const HRESULT kBadLength = HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER);
}  // namespace

// The claimed size goes little-endian into bytes 4 to 7, independent of the real size, so a
// description can lie about its length. With claimedSize 59, members {1, 2, 3} and size 57, byte 4
// is 59 but only the member 1 fits, at byte 56.
std::vector<uint8_t> MakeDescription(uint32_t claimedSize, const std::vector<uint8_t>& members, size_t size) {
    std::vector<uint8_t> d(size, 0);
    // The bound on d.size() lets a description end inside the size field: with size 6 only its two
    // low bytes are stored.
    for (int i = 0; i < 4 && 4 + i < static_cast<int>(d.size()); ++i) d[4 + i] = static_cast<uint8_t>(claimedSize >> (8 * i));
    for (size_t i = 0; i < members.size() && 56 + i < d.size(); ++i) d[56 + i] = members[i];
    return d;
}

bool SimulatedUnit::KeyLess::operator()(const Key& a, const Key& b) const {
    // GUID has no operator<, so std::pair's own comparison cannot be used. Byte order is not
    // numeric order, but a map needs only a consistent one.
    const int c = memcmp(&a.first, &b.first, sizeof(GUID));
    if (c != 0) return c < 0;
    return a.second < b.second;
}

void SimulatedUnit::SetValue(const GUID& unit, ULONG selector, std::vector<uint8_t> bytes) {
    m_values[Key(unit, selector)] = std::move(bytes);
}

std::vector<uint8_t> SimulatedUnit::Value(const GUID& unit, ULONG selector) const {
    auto it = m_values.find(Key(unit, selector));
    return it == m_values.end() ? std::vector<uint8_t>() : it->second;
}

void SimulatedUnit::SetDescription(const GUID& unit, ULONG selector, ULONG typeFlag, std::vector<uint8_t> description) {
    m_descriptions[std::make_pair(Key(unit, selector), typeFlag)] = std::move(description);
}

std::vector<LoggedRequest> SimulatedUnit::Since(size_t from, ULONG flags) const {
    std::vector<LoggedRequest> result;
    for (size_t i = from; i < log.size(); ++i) {
        // The flags are compared whole, topology bit included, so a bare KSPROPERTY_TYPE_SET does
        // not match a request sent with that bit.
        if (flags == 0 || log[i].flags == flags) result.push_back(log[i]);
    }
    return result;
}

uint8_t SimulatedUnit::ReadSensor(uint16_t address) {
    if (readSensor) return readSensor(address);
    // find instead of operator[] keeps a read from creating an entry; a register never written
    // reads 0.
    auto it = sensor.find(address);
    return it == sensor.end() ? 0 : it->second;
}

HRESULT SimulatedUnit::KsProperty(PKSPROPERTY property, ULONG propertyLength, LPVOID data, ULONG dataLength,
                                  ULONG* returned) {
    // Refused before logging, so the log holds only requests whose node could be read.
    if (property == nullptr || propertyLength < sizeof(KSP_NODE) || returned == nullptr) return E_INVALIDARG;
    const KSP_NODE* node = reinterpret_cast<const KSP_NODE*>(property);
    LoggedRequest request;
    request.set = node->Property.Set;
    request.id = node->Property.Id;
    request.flags = node->Property.Flags;
    request.node = node->NodeId;
    request.length = dataLength;
    uint8_t* bytes = static_cast<uint8_t*>(data);
    // Descriptions are stored under the bare type, so the topology bit must go before the lookups
    // and comparisons below.
    const ULONG type = request.flags & ~KSPROPERTY_TYPE_TOPOLOGY;
    // Copied before the fail hook runs, so the hook can inspect the bytes and a failed write still
    // shows them in the log.
    if (type == KSPROPERTY_TYPE_SET && bytes != nullptr) request.sent.assign(bytes, bytes + dataLength);
    log.push_back(request);
    if (clock != nullptr) clock->now += 1;
    *returned = 0;
    if (fail) {
        const HRESULT hr = fail(request);
        if (FAILED(hr)) {
            // A failing request may still have scribbled over the buffer it was given.
            if (bytes != nullptr && type != KSPROPERTY_TYPE_SET) memset(bytes, 0xCC, dataLength);
            return hr;
        }
    }
    if (bytes == nullptr) return E_POINTER;

    if (type == KSPROPERTY_TYPE_BASICSUPPORT || type == KSPROPERTY_TYPE_DEFAULTVALUES) {
        auto it = m_descriptions.find(std::make_pair(Key(request.set, request.id), type));
        if (it == m_descriptions.end()) return kNotFound;
        // A short buffer is no error here: a 59-byte description read into 40 bytes gives the
        // first 40, and returned says 40.
        const size_t n = it->second.size() < dataLength ? it->second.size() : dataLength;
        memcpy(bytes, it->second.data(), n);
        *returned = static_cast<ULONG>(n);
        return S_OK;
    }
    if (IsEqualGUID(request.set, kSodaliteUnit)) return Sodalite(request, bytes, dataLength, returned);

    auto it = m_values.find(Key(request.set, request.id));
    if (type == KSPROPERTY_TYPE_GET) {
        if (it == m_values.end()) return kNotFound;
        if (it->second.size() != dataLength) return kBadLength;
        memcpy(bytes, it->second.data(), dataLength);
        *returned = dataLength;
        return S_OK;
    }
    if (type == KSPROPERTY_TYPE_SET) {
        // A SET to a control without a value is accepted at any length, and that length then binds
        // later requests.
        if (it != m_values.end() && it->second.size() != dataLength) return kBadLength;
        m_values[Key(request.set, request.id)] = request.sent;
        return S_OK;
    }
    return E_INVALIDARG;
}

HRESULT SimulatedUnit::Sodalite(const LoggedRequest& request, uint8_t* data, ULONG length, ULONG* returned) {
    const ULONG type = request.flags & ~KSPROPERTY_TYPE_TOPOLOGY;
    const ULONG expected = request.id == 16 ? 9 : 4;
    if ((request.id != 4 && request.id != 5 && request.id != 16)) return kNotFound;
    // The exact length is what keeps the fixed indexes below in range: up to 6 for id 16, up to 3
    // for the others.
    if (length != expected) return kBadLength;
    if (type == KSPROPERTY_TYPE_SET) {
        const std::vector<uint8_t>& p = request.sent;
        if (request.id == 5) {
            // Low byte first: {0xA0, 150, 0, 0} latches address 150 for the next GET.
            m_eepromAddress = static_cast<uint16_t>(p[1] | (p[2] << 8));
        } else if (request.id == 16) {
            const uint16_t address = static_cast<uint16_t>(p[3] | (p[4] << 8));
            // 0x78 only latches the address for a later GET; 0x79 writes p[6] at once and leaves
            // the latched address alone.
            if (p[0] == 0x78) m_sensorAddress = address;
            if (p[0] == 0x79) {
                sensor[address] = p[6];
                // Overwrites the 1 a caller stored in 0x3023 before its command; the default 0
                // then reads as a command that was taken.
                if (address == 0x3022) sensor[0x3023] = acknowledgeAfterCommand;
            }
        } else if (p[0] == 0x20 && p[1] == 0x07 && p[2] == 0x81) {
            // Only recorded: keyStatus keeps its bits until the test changes it.
            keyClears.push_back(p[3]);
        } else if (p[0] == 0x20 && p[1] == 0x3C && p[2] == 0xB0) {
            outputWrites.push_back(p[3]);
        }
        return S_OK;
    }
    if (type != KSPROPERTY_TYPE_GET) return E_INVALIDARG;
    memset(data, 0, length);
    if (request.id == 5) {
        data[0] = 0xA0;
        data[1] = static_cast<uint8_t>(m_eepromAddress);
        data[2] = static_cast<uint8_t>(m_eepromAddress >> 8);
        auto it = eeprom.find(m_eepromAddress);
        // A missing EEPROM byte reads 0xFF, unlike a missing sensor register, which reads 0.
        data[3] = it == eeprom.end() ? 0xFF : it->second;
    } else if (request.id == 16) {
        data[0] = 0x78;
        data[3] = static_cast<uint8_t>(m_sensorAddress);
        data[4] = static_cast<uint8_t>(m_sensorAddress >> 8);
        data[6] = ReadSensor(m_sensorAddress);
    } else {
        data[1] = 0x07;
        data[2] = 0x81;
        data[3] = keyStatus;
    }
    *returned = length;
    return S_OK;
}

}  // namespace xuctl_test
