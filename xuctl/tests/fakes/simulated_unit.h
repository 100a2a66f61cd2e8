// A simulated extension unit: the IKsControl of a camera's device-specific node. It keeps a
// value per control, the property descriptions of range and default queries, the register
// map of the Marcasite/Cinnabar protocol, and logs every request it receives.
#pragma once

#include <windows.h>
#include <dshow.h>
#include <ks.h>
#include <ksproxy.h>

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "fake_clock.h"
#include "ostrel/com_object.h"

// ksproxy.h declares IKsControl without its IID for __uuidof.
#ifdef __CRT_UUID_DECL
__CRT_UUID_DECL(IKsControl, 0x28f54685, 0x06fd, 0x11d2, 0xb2, 0x7a, 0x00, 0xa0, 0xc9, 0x22, 0x31, 0x96)
#endif

namespace xuctl_test {

struct LoggedRequest {
    GUID set;
    ULONG id;
    ULONG flags;
    ULONG node;
    ULONG length;
    std::vector<uint8_t> sent;  // SET: the bytes sent
};

// Made with one reference, its creator's (RefCount() reads the count).
class SimulatedUnit : public ostrel::ComObject<IKsControl> {
public:
    SimulatedUnit() = default;
    ~SimulatedUnit() override = default;

    // IKsControl
    HRESULT STDMETHODCALLTYPE KsProperty(PKSPROPERTY property, ULONG propertyLength, LPVOID data, ULONG dataLength,
                                         ULONG* returned) override;
    HRESULT STDMETHODCALLTYPE KsMethod(PKSMETHOD, ULONG, LPVOID, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE KsEvent(PKSEVENT, ULONG, LPVOID, ULONG, ULONG*) override { return E_NOTIMPL; }

    // A control of the given length holding `bytes`; GET and SET must use that length.
    void SetValue(const GUID& unit, ULONG selector, std::vector<uint8_t> bytes);
    std::vector<uint8_t> Value(const GUID& unit, ULONG selector) const;
    // The description a range (BASICSUPPORT) or default (DEFAULTVALUES) query returns.
    void SetDescription(const GUID& unit, ULONG selector, ULONG typeFlag, std::vector<uint8_t> description);

    // Requests for which this returns a failure HRESULT fail with it (after filling a read
    // buffer with 0xCC, as a transfer that broke off part-way leaves it).
    std::function<HRESULT(const LoggedRequest&)> fail;
    // Advanced by 1 ms per request (the time a USB request takes), when set.
    FakeClock* clock = nullptr;
    std::vector<LoggedRequest> log;

    // Marcasite/Cinnabar register map.
    std::map<uint16_t, uint8_t> eeprom;
    std::map<uint16_t, uint8_t> sensor;
    std::function<uint8_t(uint16_t)> readSensor;   // overrides `sensor` for reads when set
    uint8_t acknowledgeAfterCommand = 0;           // 0x3023 after a write of 0x3022
    uint8_t keyStatus = 0;
    std::vector<uint8_t> keyClears;                // bits of each key-status clear
    std::vector<uint8_t> outputWrites;             // values written to the output register

    // Requests after `from` (an index into the log) that match the flags (0: any).
    std::vector<LoggedRequest> Since(size_t from, ULONG flags = 0) const;

private:
    typedef std::pair<GUID, ULONG> Key;
    struct KeyLess {
        bool operator()(const Key& a, const Key& b) const;
    };
    HRESULT Sodalite(const LoggedRequest& request, uint8_t* data, ULONG length, ULONG* returned);
    uint8_t ReadSensor(uint16_t address);

    std::map<Key, std::vector<uint8_t>, KeyLess> m_values;
    std::map<std::pair<Key, ULONG>, std::vector<uint8_t>, std::function<bool(const std::pair<Key, ULONG>&, const std::pair<Key, ULONG>&)>>
        m_descriptions{[](const std::pair<Key, ULONG>& a, const std::pair<Key, ULONG>& b) {
            if (KeyLess()(a.first, b.first)) return true;
            if (KeyLess()(b.first, a.first)) return false;
            return a.second < b.second;
        }};
    uint16_t m_eepromAddress = 0;
    uint16_t m_sensorAddress = 0;
};

// Property sets of the five families, as the cameras define them.
extern const GUID kSorethUnit;
extern const GUID kRutileUnit;
extern const GUID kSodaliteUnit;
extern const GUID kPrehniteUnit;
extern const GUID kRhyoliteUnit;

// A description of `size` bytes claiming `claimedSize`, with `members` from byte 56.
std::vector<uint8_t> MakeDescription(uint32_t claimedSize, const std::vector<uint8_t>& members, size_t size);

}  // namespace xuctl_test
