// The virtual camera filter (vcam.dll, test only). Its moniker's property bag tells it the
// formats ("OstrelFormats": "YUY2 640x480 30;MJPG 1280x720 30;") and, for the compressed
// formats, fixture files whose bytes it sends ("OstrelFixtureMJPG" ...): the whole file as every
// frame, or, for an H.264 stream, one access unit a frame in the file's order, from the first
// again after the last, as a camera streams them.
#include <windows.h>
#include <commctrl.h>
#include <dshow.h>
#include <prsht.h>
#include <vfwmsgs.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "ostrel_dshow/base_filter.h"
#include "ostrel_dshow/class_factory.h"
#include "ostrel_dshow/property_page.h"
#include "ostrel_sdk/missing_declarations.h"
#include "ostrel_testing/dshow_doubles.h"
#include "ostrel_testing/vcam_pattern.h"
#include "ostrel_testing/virtual_camera.h"
#include "vcam_page.h"

namespace {

using namespace ostrel::dshow;
using ostrel_sdk::FourccSubtype;
using ostrel_sdk::MakeFourcc;

// One row of the format table. The row decides how a format is announced in the media type, how
// large its buffers are, and whether its frames come from the test pattern or from stored bytes.
struct FormatKind {
    const wchar_t* name;
    const char* pattern;  // the name the test pattern knows the layout by
    GUID subtype;
    // For a compressed format this is no real pixel depth: it goes into the header and scales the
    // buffer size in ImageSize.
    WORD bitCount;
    DWORD compression;
    // True sends the format down the fixture path: Load looks for a file, ImageSize uses bitCount
    // instead of the pattern's size, and the media type says that sample sizes vary.
    bool compressed;
};

// Each CameraFormat keeps a pointer into this table, so the rows must stay in place for the life
// of the module. Order matters too: a lookup by subtype takes the first match, so Y16 stands
// before RGBIR, which shares its subtype.
const FormatKind kKinds[] = {
    {L"YUY2", "YUY2", MEDIASUBTYPE_YUY2, 16, MakeFourcc('Y', 'U', 'Y', '2'), false},
    {L"UYVY", "UYVY", MEDIASUBTYPE_UYVY, 16, MakeFourcc('U', 'Y', 'V', 'Y'), false},
    {L"MJPG", "MJPG", MEDIASUBTYPE_MJPG, 24, MakeFourcc('M', 'J', 'P', 'G'), true},
    {L"Y8", "Y8", ostrel_sdk::MEDIASUBTYPE_Y8, 8, MakeFourcc('Y', '8', ' ', ' '), false},
    {L"BY8", "BY8", ostrel_sdk::MEDIASUBTYPE_BY8, 8, MakeFourcc('B', 'Y', '8', ' '), false},
    {L"Y16", "Y16", ostrel_sdk::MEDIASUBTYPE_Y16, 16, MakeFourcc('Y', '1', '6', ' '), false},
    {L"Y12", "Y12", ostrel_sdk::MEDIASUBTYPE_Y12, 16, MakeFourcc('Y', '1', '2', ' '), false},
    // The RGB-IR sensor's frames travel as Y16 too.
    {L"RGBIR", "RGBIR", ostrel_sdk::MEDIASUBTYPE_Y16, 16, MakeFourcc('Y', '1', '6', ' '), false},
    {L"RGB24", "RGB24", MEDIASUBTYPE_RGB24, 24, BI_RGB, false},
    {L"NV12", "NV12", MEDIASUBTYPE_NV12, 12, MakeFourcc('N', 'V', '1', '2'), false},
    {L"I420", "I420", FourccSubtype(MakeFourcc('I', '4', '2', '0')), 12, MakeFourcc('I', '4', '2', '0'), false},
    // A compressed stream's buffers are smaller than a decoded YUY2 picture (12 bits a pixel, as
    // cameras announce it), which a decoder that refuses smaller output buffers relies on.
    {L"H264", "H264", FourccSubtype(MakeFourcc('H', '2', '6', '4')), 12, MakeFourcc('H', '2', '6', '4'), true},
};

using Bytes = std::vector<uint8_t>;

// An H.264 stream of one slice a picture cut into its access units: a unit ends before an
// access-unit delimiter, and before the parameter sets, SEI or slice that follow a slice.
std::vector<Bytes> AccessUnits(const Bytes& stream) {
    // Offsets at which a new unit begins. The first unit begins at 0 without an entry here, so
    // bytes before the first boundary stay in it.
    std::vector<size_t> starts;
    bool slice = false;  // the unit being read holds a slice
    // The bound keeps the byte after a three-byte start code readable, since the unit type is
    // taken from it. A start code at the very end with nothing behind it is ignored.
    for (size_t i = 0; i + 3 < stream.size(); ++i) {
        if (stream[i] != 0 || stream[i + 1] != 0 || stream[i + 2] != 1) continue;
        // The leading zero of a four-byte start code belongs to the unit that follows. Without
        // this step back it would be left at the tail of the unit before.
        const size_t at = i > 0 && stream[i - 1] == 0 ? i - 1 : i;  // a four-byte start code
        const int type = stream[i + 3] & 0x1F;
        const bool opens = type == 9 || type == 7 || type == 8 || type == 6 || type == 1 || type == 5;
        // Parameter sets and SEI ahead of the first slice stay with it, because no slice has been
        // seen yet. For types 9, 7, 8, 5, 9, 1 the only cut falls before the second 9: the first
        // delimiter is at offset 0, and the 1 follows a delimiter, not a slice.
        if (opens && (slice || (type == 9 && at > 0))) {
            starts.push_back(at);
            slice = false;
        }
        // This comes after the reset above, so a slice that itself opens a unit marks that new
        // unit as holding one, and the next slice cuts again.
        if (type == 1 || type == 5) slice = true;
    }
    std::vector<Bytes> units;
    size_t begin = 0;
    for (size_t end : starts) {
        if (end > begin) units.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(begin), stream.begin() + static_cast<std::ptrdiff_t>(end));
        begin = end;
    }
    // The last unit has no boundary after it and runs to the end of the stream. It is added
    // unconditionally, so the result has at least one element, which the modulo in Fixture relies
    // on.
    units.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(begin), stream.end());
    return units;
}

// One entry of the camera's list: a row of kKinds with a size and a rate. ParseFormats lets only
// positive sizes in but does not check fps.
struct CameraFormat {
    const FormatKind* kind;
    int width, height, fps;
};

// Frame duration in DirectShow's 100 ns units, rounded down: 30 fps gives 333333. A rate of zero
// or less counts as 30, which also keeps the division from failing.
REFERENCE_TIME FrameTime(const CameraFormat& f) { return 10000000LL / (f.fps > 0 ? f.fps : 30); }

// Bytes to reserve for one frame. For a compressed format it is an estimate from bitCount: H264 at
// 640x480 gives 307200 * 12 / 8 = 460800, and a larger fixture is allowed for in DecideBufferSize.
// Raw formats take the exact size the pattern generator reports.
LONG ImageSize(const CameraFormat& f) {
    const LONG pixels = static_cast<LONG>(f.width) * f.height;
    return f.kind->compressed ? pixels * f.kind->bitCount / 8
                              : static_cast<LONG>(ostrel::testing::PatternFrameSize(f.kind->pattern, f.width, f.height));
}

// Builds the type offered for a list entry, both when connecting and through IAMStreamConfig.
// Subtype, width and height must be written as CheckMediaType and CurrentFormat compare them, or
// the pin would refuse its own offers.
MediaType MakeType(const CameraFormat& f) {
    MediaType mt;
    mt.majortype = MEDIATYPE_Video;
    mt.subtype = f.kind->subtype;
    mt.formattype = FORMAT_VideoInfo;
    // Raw frames are all the same size, while compressed ones vary and may depend on earlier
    // frames, so the two flags are set opposite to each other.
    mt.bFixedSizeSamples = f.kind->compressed ? FALSE : TRUE;
    mt.bTemporalCompression = f.kind->compressed ? TRUE : FALSE;
    mt.lSampleSize = static_cast<ULONG>(ImageSize(f));
    auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(mt.AllocFormat(sizeof(VIDEOINFOHEADER)));
    vih->AvgTimePerFrame = FrameTime(f);
    vih->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    vih->bmiHeader.biWidth = f.width;
    vih->bmiHeader.biHeight = f.height;
    vih->bmiHeader.biPlanes = 1;
    vih->bmiHeader.biBitCount = f.kind->bitCount;
    vih->bmiHeader.biCompression = f.kind->compression;
    vih->bmiHeader.biSizeImage = static_cast<DWORD>(ImageSize(f));
    return mt;
}

// Splits the text at semicolons and keeps the items it understands, in order. "YUY2 640x480
// 30;MJPG 1280x720 30;" is read as items at 0 to 15 and 16 to 32, and start = 33 ends the loop. A
// missing last semicolon does no harm.
std::vector<CameraFormat> ParseFormats(const std::wstring& text) {
    std::vector<CameraFormat> formats;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L';', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring item = text.substr(start, end - start);
        start = end + 1;
        wchar_t name[16] = {};
        int w = 0, h = 0, fps = 0;
        // All four fields must be read, so an item without a rate is dropped, as is one with a
        // zero or negative size. The width of 15 leaves room for the terminator in name.
        if (swscanf(item.c_str(), L"%15ls %dx%d %d", name, &w, &h, &fps) != 4 || w <= 0 || h <= 0) continue;
        // The match is by name and not by subtype, which is how Y16 and RGBIR stay apart. An item
        // with an unknown name adds nothing and the rest of the text is still read.
        for (const FormatKind& k : kKinds) {
            if (lstrcmpW(k.name, name) == 0) formats.push_back({&k, w, h, fps});
        }
    }
    return formats;
}

// Returns false and leaves *out untouched when the value is missing or is not a string, so callers
// keep their defaults.
bool ReadBagString(IPropertyBag* bag, const wchar_t* name, std::wstring* out) {
    VARIANT v;
    VariantInit(&v);
    // The type set before Read tells the bag which type is wanted.
    v.vt = VT_BSTR;
    if (FAILED(bag->Read(name, &v, nullptr)) || v.vt != VT_BSTR) {
        VariantClear(&v);
        return false;
    }
    *out = v.bstrVal ? v.bstrVal : L"";
    // The text was copied into *out first, because this frees the BSTR.
    VariantClear(&v);
    return true;
}

class CVirtualCamera;

// An output pin of the camera, used for both capture and still. It holds no format list of its own
// but reads the camera's through m_camera. The capture pin sends frames from a worker thread
// between Active and Inactive; the still pin sends one only when SetMode asks for it.
class CCameraPin final
    : public ostrel::WithInterfaces<CBaseOutputPin, IAMStreamConfig, IKsPropertySet, ISpecifyPropertyPages> {
public:
    CCameraPin(CVirtualCamera* camera, CCritSec* lock, const wchar_t* name, const GUID& category, bool still);
    // A std::thread destroyed while joinable ends the process, so the worker is joined here even
    // if Inactive was not called.
    ~CCameraPin() override { StopThread(); }

    HRESULT CheckMediaType(const MediaType* mt) override;
    HRESULT GetMediaType(int position, MediaType* mt) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* props) override;
    // The frames go out in guarded buffers, so whatever reads past one faults.
    HRESULT DecideAllocator(IMemInputPin* pin, IMemAllocator** allocator) override {
        return ostrel::testing::DecideGuardedAllocator(*this, pin, allocator);
    }
    HRESULT Active() override;
    HRESULT Inactive() override;

    // IAMStreamConfig
    STDMETHODIMP SetFormat(AM_MEDIA_TYPE* mt) override;
    STDMETHODIMP GetFormat(AM_MEDIA_TYPE** mt) override;
    STDMETHODIMP GetNumberOfCapabilities(int* count, int* size) override;
    STDMETHODIMP GetStreamCaps(int index, AM_MEDIA_TYPE** mt, BYTE* caps) override;
    // IKsPropertySet
    STDMETHODIMP Set(REFGUID, DWORD, LPVOID, DWORD, LPVOID, DWORD) override { return E_PROP_ID_UNSUPPORTED; }
    STDMETHODIMP Get(REFGUID set, DWORD id, LPVOID, DWORD, LPVOID data, DWORD size, DWORD* returned) override;
    STDMETHODIMP QuerySupported(REFGUID set, DWORD id, DWORD* support) override;
    // ISpecifyPropertyPages: the format page, as a camera driver offers one.
    STDMETHODIMP GetPages(CAUUID* pages) override;

    // Sends one frame now (the still pin's trigger).
    HRESULT DeliverFrame();
    bool IsStill() const { return m_still; }

private:
    // Points into the camera's format list, so it is valid only until Load replaces that list.
    const CameraFormat* CurrentFormat() const;
    void StopThread();

    // Not owned: the pin is a member of the camera and cannot outlive it.
    CVirtualCamera* m_camera;
    GUID m_category;
    bool m_still;
    bool m_hasPreferred = false;
    // Written only by SetFormat, which sets m_hasPreferred along with it.
    MediaType m_preferred;
    std::thread m_thread;
    // Atomic because the thread that stops the filter sets it while the worker reads it.
    std::atomic<bool> m_stop{false};
    // One counter drives the pattern picture, the choice of fixture unit and the time stamps, so
    // these stay in step. Each pin has its own.
    LONGLONG m_frameIndex = 0;
};

// The filter: it owns the two pins, the format list and the fixtures, and shares one lock with its
// pins. Load should run before the pins connect or stream, since they work with pointers and
// references into the list it replaces.
class CVirtualCamera final : public ostrel::WithInterfaces<CBaseFilter, IPersistPropertyBag, IAMVideoControl,
                                                            IAMCameraControl, IAMVideoProcAmp> {
public:
    // Starts with one YUY2 format, so a camera created without a property bag still has something
    // to offer. The pins are constructed before the list is filled and must not read it in their
    // constructors.
    explicit CVirtualCamera(IUnknown* outer)
        : WithInterfaces(L"Virtual camera", outer, &m_lock, ostrel::testing::CLSID_OstrelVirtualCamera),
          m_capture(this, &m_lock, L"Capture", PIN_CATEGORY_CAPTURE, false),
          m_stillPin(this, &m_lock, L"Still", PIN_CATEGORY_STILL, true) {
        m_formats = ParseFormats(L"YUY2 640x480 30;");
        ++s_live;
    }
    ~CVirtualCamera() override { --s_live; }
    static long Live() { return s_live; }
    static CUnknown* CreateInstance(IUnknown* outer, HRESULT*) { return new (std::nothrow) CVirtualCamera(outer); }

    // GetClassID is inherited both through the filter interface and through IPersistPropertyBag.
    // This one override answers for both.
    STDMETHODIMP GetClassID(CLSID* clsid) override { return CBaseFilter::GetClassID(clsid); }

    // A live source: no data while paused.
    STDMETHODIMP GetState(DWORD ms, FILTER_STATE* state) override {
        // VFW_S_CANT_CUE is a success code that tells the host not to wait for a frame while
        // paused. *state is read only after the base call has succeeded.
        HRESULT hr = CBaseFilter::GetState(ms, state);
        return SUCCEEDED(hr) && *state == State_Paused ? VFW_S_CANT_CUE : hr;
    }

    // The still pin object exists in either case; without m_hasStillPin it is merely not listed.
    // This count and GetPin must agree on that.
    int GetPinCount() override { return m_hasStillPin ? 2 : 1; }
    CBasePin* GetPin(int i) override { return i == 0 ? &m_capture : (i == 1 && m_hasStillPin) ? &m_stillPin : nullptr; }

    // IPersistPropertyBag
    STDMETHODIMP InitNew() override { return S_OK; }
    // Reads the camera's set-up. Each value is optional and a missing one keeps its default, so
    // with a valid bag the result is S_OK whatever was found.
    STDMETHODIMP Load(IPropertyBag* bag, IErrorLog*) override {
        if (!bag) return E_POINTER;
        std::wstring text;
        if (ReadBagString(bag, L"OstrelFormats", &text)) {
            auto formats = ParseFormats(text);
            // Text without a single usable item leaves the earlier list in place, so the list is
            // not emptied by a bad setting.
            if (!formats.empty()) m_formats = formats;
        }
        ReadBagString(bag, L"DevicePath", &m_devicePath);
        std::wstring still;
        // Only the text "0" takes the pin away; another value keeps it. The controls setting below
        // works the same way.
        if (ReadBagString(bag, L"OstrelStillPin", &still)) m_hasStillPin = still != L"0";
        std::wstring controls;
        if (ReadBagString(bag, L"OstrelCameraControls", &controls)) m_hasControls = controls != L"0";
        for (const FormatKind& k : kKinds) {
            if (!k.compressed) continue;
            std::wstring path;
            // The value's name is the prefix plus the format's name, so a new compressed row in
            // kKinds gets its own fixture setting without a change here.
            if (!ReadBagString(bag, (std::wstring(L"OstrelFixture") + k.name).c_str(), &path)) continue;
            std::ifstream file(path.c_str(), std::ios::binary);
            Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            // A file that cannot be opened also ends up here, as it yields no bytes. The format
            // then has no fixture and DeliverFrame sends its small built-in bytes.
            if (bytes.empty()) continue;
            // Both cases store a non-empty list: H264 one element per access unit, other formats
            // the whole file as a single element that repeats as every frame.
            m_fixtures[k.name] = lstrcmpW(k.name, L"H264") == 0 ? AccessUnits(bytes) : std::vector<Bytes>{bytes};
        }
        return S_OK;
    }
    STDMETHODIMP Save(IPropertyBag*, BOOL, BOOL) override { return E_NOTIMPL; }

    // IAMVideoControl: the still pin is triggered through SetMode.
    STDMETHODIMP GetCaps(IPin* pin, long* caps) override {
        if (!pin || !caps) return E_POINTER;
        *caps = pin == static_cast<IPin*>(&m_stillPin) ? (VideoControlFlag_Trigger | VideoControlFlag_ExternalTriggerEnable) : 0;
        return S_OK;
    }
    // The trigger delivers the still frame on the caller's thread and returns the delivery's
    // result, so a host gets VFW_E_NOT_CONNECTED if the still pin is not connected. The mode is
    // remembered even then.
    STDMETHODIMP SetMode(IPin* pin, long mode) override {
        if (!pin) return E_POINTER;
        // The comparison goes through IPin because the pin has several base classes, and the
        // caller's pointer is to that one.
        if (pin != static_cast<IPin*>(&m_stillPin)) return E_INVALIDARG;
        m_stillMode = mode;
        if (mode & VideoControlFlag_Trigger) return m_stillPin.DeliverFrame();
        return S_OK;
    }
    STDMETHODIMP GetMode(IPin* pin, long* mode) override {
        if (!pin || !mode) return E_POINTER;
        *mode = m_stillMode;
        return S_OK;
    }
    // The rate in this interface is a frame duration in 100 ns units, so 30 fps is reported as
    // 333333.
    STDMETHODIMP GetCurrentActualFrameRate(IPin* pin, LONGLONG* rate) override {
        if (!pin || !rate) return E_POINTER;
        *rate = m_formats.empty() ? 0 : FrameTime(m_formats[0]);
        return S_OK;
    }
    STDMETHODIMP GetMaxAvailableFrameRate(IPin* pin, long, SIZE, LONGLONG* rate) override {
        return GetCurrentActualFrameRate(pin, rate);
    }
    // The index selects an entry of the format list, and each entry has exactly one rate. A null
    // list asks for the count alone; otherwise the caller frees the array with CoTaskMemFree.
    STDMETHODIMP GetFrameRateList(IPin* pin, long index, SIZE size, long* count, LONGLONG** list) override {
        if (!pin || !count) return E_POINTER;
        if (index < 0 || static_cast<size_t>(index) >= m_formats.size()) return E_INVALIDARG;
        (void)size;
        *count = 1;
        if (list) {
            *list = static_cast<LONGLONG*>(CoTaskMemAlloc(sizeof(LONGLONG)));
            if (!*list) return E_OUTOFMEMORY;
            (*list)[0] = FrameTime(m_formats[static_cast<size_t>(index)]);
        }
        return S_OK;
    }

    // IAMCameraControl: exposure -5 (2^-5 s) in automatic mode; the other properties are fixed.
    STDMETHODIMP GetRange(long property, long* min, long* max, long* step, long* value, long* flags) override {
        // IAMCameraControl and IAMVideoProcAmp declare GetRange, Set and Get with the same
        // signatures, so these three methods answer for both interfaces.
        if (!min || !max || !step || !value || !flags) return E_POINTER;
        *min = -13;
        *max = 0;
        *step = 1;
        *value = property == CameraControl_Exposure ? -5 : 0;
        *flags = CameraControl_Flags_Auto | CameraControl_Flags_Manual;
        return S_OK;
    }
    // Only exposure is stored, without a check against the range. Other properties report success
    // and keep their fixed values.
    STDMETHODIMP Set(long property, long value, long flags) override {
        if (property == CameraControl_Exposure) {
            m_exposure = value;
            m_exposureFlags = flags;
        }
        return S_OK;
    }
    STDMETHODIMP Get(long property, long* value, long* flags) override {
        if (!value || !flags) return E_POINTER;
        *value = property == CameraControl_Exposure ? m_exposure : 0;
        *flags = property == CameraControl_Exposure ? m_exposureFlags : static_cast<long>(CameraControl_Flags_Auto);
        return S_OK;
    }

    // Returned by reference, and the pins hand out pointers to its elements, so the list must not
    // change while a pin uses it.
    const std::vector<CameraFormat>& Formats() const { return m_formats; }
    // The fixture's bytes for frame `frame` (null without a fixture); the largest of them.
    const Bytes* Fixture(const FormatKind* k, int64_t frame) const {
        auto it = m_fixtures.find(k->name);
        if (it == m_fixtures.end()) return nullptr;
        // The units repeat in a circle: with 5 units, frame 7 takes unit 2. The stored lists are
        // never empty, so the divisor is at least 1.
        return &it->second[static_cast<size_t>(frame % static_cast<int64_t>(it->second.size()))];
    }
    // DecideBufferSize needs this so that the largest unit fits its buffer uncut; 0 means there is
    // no fixture.
    size_t LargestFixture(const FormatKind* k) const {
        auto it = m_fixtures.find(k->name);
        size_t largest = 0;
        if (it != m_fixtures.end()) {
            for (const Bytes& unit : it->second) largest = std::max(largest, unit.size());
        }
        return largest;
    }

protected:
    // A camera set up without controls refuses their interfaces.
    HRESULT QueryOtherInterface(REFIID riid, void** ppv) override {
        // Only the two control interfaces are held back; every other query goes on to the base.
        if (!m_hasControls && (riid == IID_IAMCameraControl || riid == IID_IAMVideoProcAmp)) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        return WithInterfaces::QueryOtherInterface(riid, ppv);
    }

private:
    // Declared before the pins, so that it is constructed before them and destroyed after them;
    // they keep its address.
    CCritSec m_lock;
    CCameraPin m_capture;
    CCameraPin m_stillPin;
    std::vector<CameraFormat> m_formats;
    // Keyed by FormatKind::name. A missing key means the format has no fixture.
    std::map<std::wstring, std::vector<Bytes>> m_fixtures;
    std::wstring m_devicePath;
    long m_stillMode = 0;
    bool m_hasStillPin = true;
    bool m_hasControls = true;
    long m_exposure = -5;
    long m_exposureFlags = CameraControl_Flags_Auto;
    // Shared by all cameras in the module and atomic, as filters may be created and released on
    // different threads.
    static inline std::atomic<long> s_live{0};
};

CCameraPin::CCameraPin(CVirtualCamera* camera, CCritSec* lock, const wchar_t* name, const GUID& category, bool still)
    : WithInterfaces(L"Camera pin", camera, lock, name), m_camera(camera), m_category(category), m_still(still) {}

// Finds the list entry for the connected type or, before a connection, for the type set by
// SetFormat. The rate is not compared, so the first entry with the same subtype and size is taken.
// Without a match the first entry serves, and only an empty list gives null.
const CameraFormat* CCameraPin::CurrentFormat() const {
    const AM_MEDIA_TYPE& mt = IsConnected() ? static_cast<const AM_MEDIA_TYPE&>(m_mt) : m_preferred;
    const VIDEOINFOHEADER* vih = VideoInfoOf(&mt);
    for (const CameraFormat& f : m_camera->Formats()) {
        // A negative height marks a top-down picture of the same size, hence the absolute value
        // here and in CheckMediaType.
        if (vih && f.kind->subtype == mt.subtype && f.width == vih->bmiHeader.biWidth &&
            f.height == std::abs(vih->bmiHeader.biHeight)) {
            return &f;
        }
    }
    return m_camera->Formats().empty() ? nullptr : &m_camera->Formats()[0];
}

HRESULT CCameraPin::CheckMediaType(const MediaType* mt) {
    const VIDEOINFOHEADER* vih = mt->VideoInfo();
    if (mt->majortype != MEDIATYPE_Video || !vih) return VFW_E_TYPE_NOT_ACCEPTED;
    for (const CameraFormat& f : m_camera->Formats()) {
        if (f.kind->subtype == mt->subtype && f.width == vih->bmiHeader.biWidth &&
            f.height == std::abs(vih->bmiHeader.biHeight)) {
            // After SetFormat only that format connects.
            if (m_hasPreferred && !(m_preferred == *mt) && m_preferred.subtype != mt->subtype) continue;
            return S_OK;
        }
    }
    return VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CCameraPin::GetMediaType(int position, MediaType* mt) {
    if (position < 0) return E_INVALIDARG;
    // After SetFormat the pin enumerates that type alone: position 0 returns it and position 1
    // already ends the list.
    if (m_hasPreferred) {
        if (position > 0) return VFW_S_NO_MORE_ITEMS;
        return mt->Set(m_preferred);
    }
    if (static_cast<size_t>(position) >= m_camera->Formats().size()) return VFW_S_NO_MORE_ITEMS;
    *mt = MakeType(m_camera->Formats()[static_cast<size_t>(position)]);
    return S_OK;
}

HRESULT CCameraPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* props) {
    const CameraFormat* f = CurrentFormat();
    if (!f) return E_UNEXPECTED;
    // A fixture may be larger than the estimate in ImageSize: with 460800 bytes estimated and a
    // largest unit of 500000, each buffer gets 500000.
    const LONG size = std::max<LONG>(ImageSize(*f), static_cast<LONG>(m_camera->LargestFixture(f->kind)));
    // What the downstream pin asked for is kept where it is larger. The still pin sends single
    // frames and needs one buffer, while the capture pin takes four so that a slow receiver does
    // not stall it at once.
    props->cBuffers = std::max<long>(props->cBuffers, m_still ? 1 : 4);
    props->cbBuffer = std::max<long>(props->cbBuffer, size);
    // An alignment of zero is not valid for an allocator, and 1 means no alignment demand.
    if (props->cbAlign == 0) props->cbAlign = 1;
    ALLOCATOR_PROPERTIES actual = {};
    HRESULT hr = allocator->SetProperties(props, &actual);
    if (FAILED(hr)) return hr;
    // An allocator may grant less than was asked. Buffers too small for a frame make the
    // connection fail here instead of cutting frames later.
    return actual.cbBuffer < size ? E_FAIL : S_OK;
}

// Starts the capture pin's worker once the base has succeeded. Each call needs an Inactive before
// the next, because assigning to a thread that is still joinable ends the process.
HRESULT CCameraPin::Active() {
    HRESULT hr = CBaseOutputPin::Active();
    if (FAILED(hr) || m_still) return hr;
    // An earlier Inactive left the flag set, so it must be cleared before the thread starts or the
    // loop would end at once.
    m_stop = false;
    m_thread = std::thread([this] {
        const CameraFormat* f = CurrentFormat();
        // Milliseconds for Sleep: 333333 / 10000 = 33 at 30 fps. The time a delivery takes is
        // added to this, so the real rate is somewhat lower.
        const DWORD period = static_cast<DWORD>(f ? FrameTime(*f) / 10000 : 33);
        while (!m_stop) {
            // The worker already runs while the filter is paused, but sends nothing until it is
            // running. A failed delivery does not end the loop; the next round tries again.
            if (m_camera->State() == State_Running) DeliverFrame();
            // Above 1000 fps the division gives 0, and Sleep(0) would let the loop spin, so it
            // waits at least 1 ms.
            Sleep(period ? period : 1);
        }
    });
    return S_OK;
}

// May be called repeatedly, since after the join the thread is no longer joinable. It must not be
// called from the worker, which would wait for itself.
void CCameraPin::StopThread() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
}

HRESULT CCameraPin::Inactive() {
    // The order matters. The flag comes first so that the worker does not start another round,
    // then the base releases a worker waiting for a buffer, and only then is it joined. Joining
    // before the base call could wait forever.
    m_stop = true;
    HRESULT hr = CBaseOutputPin::Inactive();  // a blocked GetBuffer returns
    StopThread();
    return hr;
}

// Fills and sends one frame, on the worker for the capture pin and on the SetMode caller's thread
// for the still pin. The bytes come from the fixture if there is one, then from built-in bytes for
// a compressed format, and otherwise from the test pattern.
HRESULT CCameraPin::DeliverFrame() {
    if (!IsConnected()) return VFW_E_NOT_CONNECTED;
    const CameraFormat* f = CurrentFormat();
    if (!f) return E_UNEXPECTED;
    ComPtr<IMediaSample> sample;
    // With no flags given this waits until the receiver frees a buffer. It fails once the pin is
    // deactivated, which is how the worker gets out.
    HRESULT hr = GetDeliveryBuffer(sample.Put(), nullptr, nullptr, 0);
    if (FAILED(hr)) return hr;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    LONG length = 0;
    if (const Bytes* fixture = m_camera->Fixture(f->kind, m_frameIndex)) {
        // Never copies past the buffer: a unit larger than the sample is cut to the sample's size.
        length = std::min<LONG>(sample->GetSize(), static_cast<LONG>(fixture->size()));
        std::memcpy(data, fixture->data(), static_cast<size_t>(length));
    } else if (f->kind->compressed) {
        // Without a fixture: a start code (H.264) or an empty JPEG (SOI, EOI).
        static const BYTE kH264[] = {0, 0, 0, 1, 0x09, 0xF0};
        static const BYTE kJpeg[] = {0xFF, 0xD8, 0xFF, 0xD9};
        const bool h264 = f->kind->compression == MakeFourcc('H', '2', '6', '4');
        length = h264 ? sizeof(kH264) : sizeof(kJpeg);
        std::memcpy(data, h264 ? kH264 : kJpeg, static_cast<size_t>(length));
    } else {
        length = static_cast<LONG>(ostrel::testing::FillPatternFrame(f->kind->pattern, f->width, f->height, m_frameIndex,
                                                                     data, static_cast<size_t>(sample->GetSize())));
        // The generator's zero length is treated as failure, so no empty raw frame goes out.
        if (length == 0) return E_UNEXPECTED;
    }
    sample->SetActualDataLength(length);
    // The times come from the frame number, not from a clock. At 30 fps frame 3 runs from 999999
    // to 1333332, exactly where frame 4 starts, so there are no gaps or overlaps.
    REFERENCE_TIME start = m_frameIndex * FrameTime(*f);
    REFERENCE_TIME stop = start + FrameTime(*f);
    sample->SetTime(&start, &stop);
    sample->SetSyncPoint(TRUE);
    // Counted before the delivery, so a frame the receiver refuses still uses up its number, while
    // a failure further up leaves the number for the next try.
    ++m_frameIndex;
    return Deliver(sample.Get());
}

STDMETHODIMP CCameraPin::SetFormat(AM_MEDIA_TYPE* mt) {
    if (!mt) return E_POINTER;
    if (!IsStopped()) return VFW_E_NOT_STOPPED;
    MediaType type(*mt);
    const bool saved = m_hasPreferred;
    // The earlier choice is switched off during the check, since CheckMediaType would otherwise
    // measure the new type against it and refuse a change of subtype. It is restored afterwards so
    // that a refused type leaves the old choice in force.
    m_hasPreferred = false;
    HRESULT hr = CheckMediaType(&type);
    m_hasPreferred = saved;
    if (hr != S_OK) return VFW_E_INVALIDMEDIATYPE;
    // A connected pin does not reconnect by itself: it accepts only the type it already uses.
    if (IsConnected() && !(m_mt == type)) return VFW_E_ALREADY_CONNECTED;
    m_preferred = type;
    m_hasPreferred = true;
    return S_OK;
}

// The connected type comes first, then the one chosen with SetFormat, then the camera's first
// format. The caller owns the returned type and must free it.
STDMETHODIMP CCameraPin::GetFormat(AM_MEDIA_TYPE** mt) {
    if (!mt) return E_POINTER;
    const CameraFormat* f = CurrentFormat();
    if (IsConnected()) {
        *mt = CreateTaskMemMediaType(m_mt);
    } else if (m_hasPreferred) {
        *mt = CreateTaskMemMediaType(m_preferred);
    } else if (f) {
        *mt = CreateTaskMemMediaType(MakeType(*f));
    } else {
        return E_UNEXPECTED;
    }
    return *mt ? S_OK : E_OUTOFMEMORY;
}

// The size reported here is what a caller must reserve for the caps argument of GetStreamCaps.
STDMETHODIMP CCameraPin::GetNumberOfCapabilities(int* count, int* size) {
    if (!count || !size) return E_POINTER;
    *count = static_cast<int>(m_camera->Formats().size());
    *size = sizeof(VIDEO_STREAM_CONFIG_CAPS);
    return S_OK;
}

STDMETHODIMP CCameraPin::GetStreamCaps(int index, AM_MEDIA_TYPE** mt, BYTE* caps) {
    if (!mt || !caps) return E_POINTER;
    if (index < 0) return E_INVALIDARG;
    // An index past the end is S_FALSE, which is a success code, so callers must compare with S_OK
    // before they use *mt.
    if (static_cast<size_t>(index) >= m_camera->Formats().size()) return S_FALSE;
    const CameraFormat& f = m_camera->Formats()[static_cast<size_t>(index)];
    *mt = CreateTaskMemMediaType(MakeType(f));
    // This is the last step that can fail, so an allocated type is not left behind on an error
    // return.
    if (!*mt) return E_OUTOFMEMORY;
    VIDEO_STREAM_CONFIG_CAPS c = {};
    c.guid = FORMAT_VideoInfo;
    c.VideoStandard = AnalogVideo_None;
    // The camera neither crops nor scales, so every size is the format's own and the granularity
    // of 1 has no effect.
    c.InputSize = c.MinCroppingSize = c.MaxCroppingSize = c.MinOutputSize = c.MaxOutputSize = {f.width, f.height};
    c.CropGranularityX = c.CropGranularityY = c.OutputGranularityX = c.OutputGranularityY = 1;
    // Each entry has one fixed rate, so minimum and maximum are equal, as are the bit rates: YUY2
    // 640x480 at 30 fps gives 614400 * 8 * 30 = 147456000.
    c.MinFrameInterval = c.MaxFrameInterval = FrameTime(f);
    c.MinBitsPerSecond = c.MaxBitsPerSecond = ImageSize(f) * 8 * f.fps;
    std::memcpy(caps, &c, sizeof(c));
    return S_OK;
}

// Answers the pin category, by which hosts tell a capture pin from a still pin. A call with null
// data only asks for the size, and a buffer that is too small fails after the needed size has been
// reported.
STDMETHODIMP CCameraPin::Get(REFGUID set, DWORD id, LPVOID, DWORD, LPVOID data, DWORD size, DWORD* returned) {
    if (set != AMPROPSETID_Pin) return E_PROP_SET_UNSUPPORTED;
    if (id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
    if (!data && !returned) return E_POINTER;
    if (returned) *returned = sizeof(GUID);
    if (!data) return S_OK;
    if (size < sizeof(GUID)) return E_UNEXPECTED;
    *static_cast<GUID*>(data) = m_category;
    return S_OK;
}

STDMETHODIMP CCameraPin::QuerySupported(REFGUID set, DWORD id, DWORD* support) {
    if (set != AMPROPSETID_Pin) return E_PROP_SET_UNSUPPORTED;
    if (id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
    if (support) *support = KSPROPERTY_SUPPORT_GET;
    return S_OK;
}

STDMETHODIMP CCameraPin::GetPages(CAUUID* pages) {
    if (!pages) return E_POINTER;
    // The caller frees this array with CoTaskMemFree. On failure the count is set to 0 so that
    // nobody walks a null array.
    pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
    if (!pages->pElems) {
        pages->cElems = 0;
        return E_OUTOFMEMORY;
    }
    pages->cElems = 1;
    pages->pElems[0] = ostrel::testing::CLSID_OstrelVirtualCameraFormatPage;
    return S_OK;
}

// The capture pin's page: every format of the pin in a list, with the one after the current
// format chosen when the page opens (so OK changes the format, as a person picking another one
// would); OK or Apply sets the chosen format on the stopped pin.
class CFormatPage final : public CBasePropertyPage {
public:
    explicit CFormatPage(IUnknown* outer)
        : CBasePropertyPage(L"Virtual camera format page", outer, IDD_VCAM_FORMAT_PAGE, IDS_VCAM_FORMAT_PAGE_TITLE) {}
    static CUnknown* CreateInstance(IUnknown* outer, HRESULT*) { return new (std::nothrow) CFormatPage(outer); }

protected:
    HRESULT OnConnect(IUnknown* object) override {
        m_config.Reset();
        // Takes a reference that is held until OnDisconnect. An object without IAMStreamConfig
        // makes the connect fail.
        return object->QueryInterface(IID_IAMStreamConfig, reinterpret_cast<void**>(m_config.Put()));
    }
    HRESULT OnDisconnect() override {
        m_config.Reset();
        return S_OK;
    }
    HRESULT OnActivate() override {
        if (!m_config) return E_UNEXPECTED;
        // Wine's property frame does not pass its sheet's apply (OK, Apply) on to the page: the
        // page hears it on the sheet's page window, its parent. Where the frame does pass it on,
        // the second Apply finds nothing changed.
        m_sheetPage = GetParent(m_hwnd);
        // The subclass holds a raw pointer to this page, so OnDeactivate must remove it with the
        // same procedure and id before the page goes away.
        if (m_sheetPage) SetWindowSubclass(m_sheetPage, SheetPageProc, 1, reinterpret_cast<DWORD_PTR>(this));
        HWND list = GetDlgItem(m_hwnd, IDC_VCAM_FORMATS);
        int count = 0, size = 0;
        if (FAILED(m_config->GetNumberOfCapabilities(&count, &size)) || count <= 0) return E_FAIL;
        AM_MEDIA_TYPE* current = nullptr;
        m_config->GetFormat(&current);
        int currentIndex = -1;
        for (int i = 0; i < count; ++i) {
            AM_MEDIA_TYPE* mt = nullptr;
            VIDEO_STREAM_CONFIG_CAPS caps = {};
            // Each successful call allocates a media type, which is freed at the end of the round.
            if (m_config->GetStreamCaps(i, &mt, reinterpret_cast<BYTE*>(&caps)) != S_OK || !mt) continue;
            if (current && SameFormat(*mt, *current)) currentIndex = i;
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(FormatText(*mt).c_str()));
            DeleteTaskMemMediaType(mt);
        }
        if (current) DeleteTaskMemMediaType(current);
        // With three formats and the current one at 2 the choice wraps to 0. If none matched,
        // currentIndex is -1 and the first is chosen; with a single matching format the choice
        // stays on it and nothing is marked changed.
        const int chosen = (currentIndex + 1) % count;
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
        // LB_SETCURSEL sends no LBN_SELCHANGE, so the page must be marked changed here or Apply
        // would find nothing to do.
        if (chosen != currentIndex) SetDirty();
        return S_OK;
    }
    HRESULT OnDeactivate() override {
        if (m_sheetPage) RemoveWindowSubclass(m_sheetPage, SheetPageProc, 1);
        m_sheetPage = nullptr;
        return S_OK;
    }
    static LRESULT CALLBACK SheetPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                          DWORD_PTR self) {
        if (message == WM_NOTIFY && lParam && reinterpret_cast<NMHDR*>(lParam)->code == static_cast<UINT>(PSN_APPLY))
            reinterpret_cast<CFormatPage*>(self)->Apply();
        // The message is passed on in every case, so the sheet's own handling of Apply still runs
        // after the page's.
        return DefSubclassProc(window, message, wParam, lParam);
    }
    HRESULT OnApplyChanges() override {
        const LRESULT chosen = SendMessageW(GetDlgItem(m_hwnd, IDC_VCAM_FORMATS), LB_GETCURSEL, 0, 0);
        // LB_GETCURSEL gives a negative value when nothing is selected.
        if (!m_config || chosen < 0) return E_UNEXPECTED;
        AM_MEDIA_TYPE* mt = nullptr;
        VIDEO_STREAM_CONFIG_CAPS caps = {};
        if (m_config->GetStreamCaps(static_cast<int>(chosen), &mt, reinterpret_cast<BYTE*>(&caps)) != S_OK || !mt)
            return E_FAIL;
        // The pin refuses while it is not stopped, or when it is connected with another type. That
        // result is returned, and the type is freed either way.
        const HRESULT hr = m_config->SetFormat(mt);
        DeleteTaskMemMediaType(mt);
        return hr;
    }
    // A selection made by the user marks the page changed; the format itself is set only in
    // OnApplyChanges.
    INT_PTR OnReceiveMessage(HWND, UINT message, WPARAM wParam, LPARAM) override {
        if (message == WM_COMMAND && LOWORD(wParam) == IDC_VCAM_FORMATS && HIWORD(wParam) == LBN_SELCHANGE) {
            SetDirty();
            return 1;
        }
        return 0;
    }

private:
    // Subtype and size: the frame interval of the current format may be one the host chose.
    static bool SameFormat(const AM_MEDIA_TYPE& a, const AM_MEDIA_TYPE& b) {
        auto header = [](const AM_MEDIA_TYPE& mt) -> const BITMAPINFOHEADER* {
            // The format block is read as a VIDEOINFOHEADER only if its type and length say it is
            // one. A type that fails this matches nothing, not even itself.
            if (mt.formattype != FORMAT_VideoInfo || !mt.pbFormat || mt.cbFormat < sizeof(VIDEOINFOHEADER)) return nullptr;
            return &reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat)->bmiHeader;
        };
        const BITMAPINFOHEADER* ha = header(a);
        const BITMAPINFOHEADER* hb = header(b);
        return a.subtype == b.subtype && ha && hb && ha->biWidth == hb->biWidth && ha->biHeight == hb->biHeight;
    }
    // "YUY2 640x480 30", as the camera's formats are written.
    static std::wstring FormatText(const AM_MEDIA_TYPE& mt) {
        const wchar_t* name = L"?";
        // The first row with the subtype gives the name, so an RGBIR format is listed as Y16.
        for (const FormatKind& k : kKinds) {
            if (k.subtype == mt.subtype) {
                name = k.name;
                break;
            }
        }
        int width = 0, height = 0, fps = 0;
        if (mt.formattype == FORMAT_VideoInfo && mt.pbFormat && mt.cbFormat >= sizeof(VIDEOINFOHEADER)) {
            const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat);
            width = vih->bmiHeader.biWidth;
            height = vih->bmiHeader.biHeight;
            // Undoes FrameTime: 10000000 / 333333 gives 30 again. Both divisions round down, and
            // the shortened interval makes this quotient no smaller than the original rate. An
            // interval of zero is shown as 0.
            fps = vih->AvgTimePerFrame > 0 ? static_cast<int>(10000000LL / vih->AvgTimePerFrame) : 0;
        }
        wchar_t text[64] = {};
        swprintf(text, 64, L"%ls %dx%d %d", name, width, height, fps);
        return text;
    }

    ostrel::ComPtr<IAMStreamConfig> m_config;
    HWND m_sheetPage = nullptr;
};

}  // namespace

// Ties each class id to the function that creates its object. The page's id must be the one
// CCameraPin::GetPages returns, or a host could not create the page.
const FactoryTemplate g_Templates[] = {
    {L"Ostrel Virtual Camera", &ostrel::testing::CLSID_OstrelVirtualCamera, CVirtualCamera::CreateInstance, nullptr,
     nullptr},
    {L"Ostrel Virtual Camera Format Page", &ostrel::testing::CLSID_OstrelVirtualCameraFormatPage,
     CFormatPage::CreateInstance, nullptr, nullptr},
};
// Computed from the table, so a new entry is counted without a change here.
const int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);

// Camera filters alive in this process: tests check that a host released every one it made.
extern "C" __declspec(dllexport) long VcamLiveCameras() { return CVirtualCamera::Live(); }
