// The capture and still formats: the format kind of the capture pin, the short names, the frame
// rate of a format, and listing, choosing and reading the still pin's formats.
#include <windows.h>
#include <dshow.h>

#include <cwchar>

#include "capture/device_list.h"
#include "capture/dshow_manager.h"
#include "capture/engine_globals.h"
#include "capture/os_info.h"
#include "capture/still_capture.h"
#include "capture_formats.h"
#include "capture_graph.h"
#include "capture_stills.h"
#include "capture_core/formats.h"
#include "devices/camera_types.h"
#include "engine_internal.h"
#include "ostrel/camera_enum.h"

using ostrel::ComPtr;
using ostrel::dshow::MediaType;
using namespace capture;

namespace {

// Decides, when the camera has no still pin configuration, whether the capture pin and the stored
// still record take its place. The still methods below ask this only after finding
// StillStreamConfig() empty, so a real still pin takes precedence.
bool StillFromPreview(int camera) { return CaptureStills::FromPreview(camera); }

// The short name of a still subtype, as GetStillProperties lists it (MJPG, YUY2, BY8, Y8, Y16,
// UYVY, RGB24, Y12); false for others.
bool ListedStillName(const GUID& subtype, wchar_t out[6]) {
    VideoFormatEnum format;
    if (!VideoFormatOfSubtype(ToPortable(subtype), &format)) return false;
    switch (format) {
        case VideoFormat_MJPG:
        case VideoFormat_YUY2:
        case VideoFormat_BY8:
        case VideoFormat_Y8:
        case VideoFormat_Y16:
        case VideoFormat_UYVY:
        case VideoFormat_RGB24:
        case VideoFormat_Y12:
            // Copies at most five characters and terminates by hand, because wcsncpy adds no
            // terminator when the source fills the count. RGB24 would use all five places, leaving
            // out[5] for the terminator.
            wcsncpy(out, VideoFormatName(format), 5);
            out[5] = L'\0';
            return true;
        default:
            // Leaves out untouched, so the caller's buffer keeps whatever it held.
            return false;
    }
}

}  // namespace

namespace capture {

// GetFormat hands over a task-memory block that the caller must free. The format is copied into
// type first and the block is then released, so type stays usable after this returns.
bool CurrentFormatOf(IAMStreamConfig* config, MediaType* type) {
    AM_MEDIA_TYPE* mt = nullptr;
    if (!config || FAILED(config->GetFormat(&mt)) || !mt) return false;
    type->Set(*mt);
    ostrel::dshow::DeleteTaskMemMediaType(mt);
    return true;
}

bool CapabilityOf(IAMStreamConfig* config, int index, MediaType* type) {
    AM_MEDIA_TYPE* mt = nullptr;
    VIDEO_STREAM_CONFIG_CAPS caps = {};
    // Compares with S_OK instead of using FAILED, because GetStreamCaps reports an index past the
    // end with S_FALSE, which is a success code.
    if (!config || config->GetStreamCaps(index, &mt, reinterpret_cast<BYTE*>(&caps)) != S_OK || !mt) return false;
    type->Set(*mt);
    ostrel::dshow::DeleteTaskMemMediaType(mt);
    return true;
}

bool RutileOnWindows81(const wchar_t* devicePath) {
    wchar_t path[260] = {};
    // The zeroed buffer and the limit of 259 keep the last character as the terminator, even for a
    // longer path.
    wcsncpy(path, devicePath, 259);
    return ostrel::devices::PathPassesModelTest(ostrel::devices::ModelTest::RutileDevicePath, path) && IsWindows81OS();
}
}  // namespace capture

void DShowManager::UpdateVideoFormat() {
    MediaType current;
    // Without a readable video format the stored format and technique stay as they were.
    if (!m_graph->StreamConfig() || !CurrentFormatOf(m_graph->StreamConfig().Get(), &current) || !current.VideoInfo())
        return;
    m_formats->UpdateFromCurrentSubtype(current.subtype);
    // Comes after the subtype update so that the source-reader technique holds for these devices
    // whatever the current subtype led to.
    if (RutileOnWindows81(m_szDevicePath)) m_formats->SetTechnique(kTechniqueSourceReader);
}

void DShowManager::GetSubTypeString(wchar_t out[10]) { m_formats->SubtypeText(out); }

int GetSubTypeName(const GUID& subtype, wchar_t name[6]) { return SubtypeName(ToPortable(subtype), name) ? 1 : 0; }

void DShowManager::SetMFSubtype(const GUID& subtype) { m_formats->SetMFSubtype(subtype); }

void DShowManager::GetSelectedResFrameRate(const VIDEOINFOHEADER& header) { m_formats->TakeFrameRateOf(header); }

void DShowManager::SetResolution(int width, int height, const GUID& subtype) {
    GuardedVoid(L"Exception SetResolution...\r\n", [&] { m_formats->SetResolution(width, height, subtype); });
}

void DShowManager::SetStillResolution(int width, int height) { m_stills->SetResolution(width, height); }

void DShowManager::GetCurrentResolution(int* width, int* height) const {
    // Either pointer may be null when the caller wants only the other dimension.
    if (width) *width = m_formats->Width();
    if (height) *height = m_formats->Height();
}

void DShowManager::GetStillResolution(int* width, int* height) const {
    m_stills->Resolution(m_eSelectedCamera, width, height);
}

void DShowManager::ResetCurrentFormat() {
    m_formats->ResetCurrent();
    m_stills->ClearRecordSize();
}

void DShowManager::SetFrameRate(uint32_t framesPerSecond) { m_formats->SetFrameRate(framesPerSecond); }
uint32_t DShowManager::GetFrameRate() const { return m_formats->FrameRate(); }
VideoFormatEnum DShowManager::GetVideoFormat() const { return m_formats->VideoFormat(); }
int DShowManager::GetMFTechnique() const { return m_formats->Technique(); }
void DShowManager::SetMFTechnique(int technique) { m_formats->SetTechnique(technique); }
void DShowManager::SetVideoRecordingEnabledState(int enabled) { m_formats->SetRecordingEnabled(enabled); }
int DShowManager::IsVideoRecordingEnabled() const { return m_formats->RecordingEnabled(); }
void DShowManager::SetH264Subtype(int on) { m_formats->SetH264Subtype(on); }
void DShowManager::SetCapturePinPageUsed(int used) { m_formats->SetCapturePinPageUsed(used); }
const GUID& DShowManager::GetCaptureSubtype() const { return m_formats->Subtype(); }
const GUID& DShowManager::GetMFSubtype() const { return m_formats->MFSubtype(); }

int DShowManager::GetStillState() const { return static_cast<int>(m_stills->State()); }
void DShowManager::SetStillState(int state) { m_stills->SetState(static_cast<StillState>(state)); }
int DShowManager::GetStillDuration() const { return m_stills->DurationMs(); }
int DShowManager::IsStillPinAvailable() const { return m_stills->PinAvailable(); }
// Replaces only the subtype of the held still type; its other fields stay as they are.
void DShowManager::SetStillSubtype(const GUID& subtype) { m_stills->StillType().subtype = subtype; }

// The result depends on the source of the formats. With a still pin, null records gives the
// capability count and a real array gives 0 after filling; a pin with 4 capabilities returns 4,
// then 0. With the capture pin standing in, both calls return the number of usable entries. A
// fault gives -1. The array's length is not passed, so the caller must size it from a first call
// with null.
int DShowManager::GetStillProperties(StillSize* records) {
    return Guarded(L"Exception GetStillProperties....\r\n", -1, [&]() -> int {
        if (m_graph->StillStreamConfig()) {
            int count = 0, size = 0;
            m_graph->StillStreamConfig()->GetNumberOfCapabilities(&count, &size);
            LOG(L"iCount=%d,iSize=%d\r\n", count, size);
            if (!records) return count;
            // CapabilityOf reads each entry into a fixed VIDEO_STREAM_CONFIG_CAPS, so a pin that
            // reports another structure size is not walked.
            if (size != kVideoCapabilitySize) return 0;
            for (int i = 0; i < count; ++i) {
                MediaType type;
                // Records here share the capability's index, so a skipped entry leaves a gap that
                // keeps the caller's contents. Clear the array before the call to recognise such
                // gaps.
                if (!CapabilityOf(m_graph->StillStreamConfig().Get(), i, &type) || !type.VideoInfo()) continue;
                // For a subtype outside the list the name stays as the caller left it, while the
                // size below is still written.
                ListedStillName(type.subtype, records[i].szSubtype);
                records[i].nWidth = type.VideoInfo()->bmiHeader.biWidth;
                records[i].nHeight = type.VideoInfo()->bmiHeader.biHeight;
            }
            return 0;
        }
        if (!StillFromPreview(m_eSelectedCamera)) return 0;
        // The capture pin's capabilities stand in for the still pin's.
        ComPtr<IAMVideoControl> control;
        HRESULT hr = m_graph->CaptureFilter() ? m_graph->CaptureFilter().As(&control) : E_POINTER;
        if (FAILED(hr)) LOG0(L"getFormat:: Query IAMVideoControl failed 0x%x %d\r\n", hr, GetLastError());
        ComPtr<IPin> pin;
        const bool several = GetOutputPins(m_graph->CaptureFilter().Get()) > 1;
        // The stored pin index counts only when the filter has more than one output pin; otherwise
        // pin 0 is looked up. The pin found is not used further: the lookup just confirms that it
        // exists before the capabilities are read.
        if (!FindPin(several ? m_nCapturePinIndex : 0, m_graph->CaptureFilter().Get(), pin.Put())) {
            LOG(several ? L"GetStillProperties::Cannot Get VideoPin %d \r\n" : L"GetStillProperties::Cannot Get VideoPin 0... \n",
                m_nCapturePinIndex);
            return 0;
        }
        int count = 0, size = 0;
        if (!m_graph->StreamConfig() || FAILED(m_graph->StreamConfig()->GetNumberOfCapabilities(&count, &size)) ||
            size != kVideoCapabilitySize) {
            return 0;
        }
        // Counts usable entries and is also the next free record, so this list has no gaps. If
        // capability 2 of 5 has no video header, capability 3 goes to records[2] and the result is
        // 4.
        int filled = 0;
        for (int i = 0; i < count; ++i) {
            MediaType type;
            // A missing IAMVideoControl skips each entry, so the result is then 0 although the
            // capabilities could be read.
            if (!CapabilityOf(m_graph->StreamConfig().Get(), i, &type) || !type.VideoInfo() || !control) continue;
            if (records) {
                GetSubTypeName(type.subtype, records[filled].szSubtype);
                records[filled].nWidth = type.VideoInfo()->bmiHeader.biWidth;
                records[filled].nHeight = type.VideoInfo()->bmiHeader.biHeight;
            }
            ++filled;
        }
        return filled;
    });
}

int DShowManager::SetStillFormat(int width, int height, const wchar_t* subtypeText) {
    return Guarded(L"Exception SetStillFormat\r\n", static_cast<int>(E_FAIL), [&]() -> int {
        LOG(L"chSubType=%s\r\n", subtypeText ? subtypeText : L"");
        if (!m_graph->StillStreamConfig()) {
            if (!StillFromPreview(m_eSelectedCamera)) return 1;
            // With no still pin to configure, the request is only remembered;
            // GetCurrentStillFormat reads it back from this record.
            m_stills->Record().nWidth = width;
            m_stills->Record().nHeight = height;
            if (subtypeText) {
                wcsncpy(m_stills->Record().szSubtype, subtypeText, 5);
                m_stills->Record().szSubtype[5] = L'\0';
            }
            return 0;
        }
        int count = 0, size = 0;
        if (FAILED(m_graph->StillStreamConfig()->GetNumberOfCapabilities(&count, &size)) ||
            size != kVideoCapabilitySize)
            return 0;
        int result = 1;
        for (int i = 0; i < count; ++i) {
            MediaType type;
            if (!CapabilityOf(m_graph->StillStreamConfig().Get(), i, &type) || !type.VideoInfo()) continue;
            const VIDEOINFOHEADER* vih = type.VideoInfo();
            // Matches on size alone and takes the first hit. For 640x480 with YUY2, a first
            // 640x480 capability in MJPG is taken and its subtype is replaced below before
            // SetFormat.
            if (vih->bmiHeader.biWidth != width || vih->bmiHeader.biHeight != height) continue;
            if (subtypeText) {
                ostrel::Guid named;
                // A name that is not recognised leaves the capability's own subtype in place.
                if (StillSubtypeOfName(subtypeText, &named)) type.subtype = ToWindows(named);
            } else {
                LOG(L"formattype is null\r\n");
            }
            m_stills->SetResolution(width, height);
            return static_cast<int>(m_graph->StillStreamConfig()->SetFormat(&type));
        }
        return result;
    });
}

// Writes the outputs only when a format is found. On an unreadable format, a fault or a camera
// without either source they keep the caller's values, so initialise them first.
void DShowManager::GetCurrentStillFormat(wchar_t name[6], int* width, int* height) {
    GuardedDetail(L"Exception GetCurrentStillFormat...\r\n", 0, [&]() -> int {
        if (m_graph->StillStreamConfig()) {
            MediaType current;
            if (!CurrentFormatOf(m_graph->StillStreamConfig().Get(), &current) || !current.VideoInfo()) return 0;
            GetSubTypeName(current.subtype, name);
            // Reading also stores the pin's size in m_stills, so this call changes state, and the
            // outputs are then taken from there.
            m_stills->SetResolution(current.VideoInfo()->bmiHeader.biWidth, current.VideoInfo()->bmiHeader.biHeight);
            *width = m_stills->Width();
            *height = m_stills->Height();
        } else if (StillFromPreview(m_eSelectedCamera)) {
            // Copies all six characters, terminator included.
            std::wmemcpy(name, m_stills->Record().szSubtype, 6);
            *width = m_stills->Record().nWidth;
            *height = m_stills->Record().nHeight;
        }
        return 0;
    });
}

void DShowManager::SelectStillFormat(int width, int height, const wchar_t* subtypeText) {
    const int deviceIndex = CurrentDeviceList().GetDeviceIndex();
    // For this camera only the size is recorded: no pin format is set, and the record's subtype
    // name is left alone.
    if (m_eSelectedCamera == CameraRutile) {
        m_stills->Record().nWidth = width;
        m_stills->Record().nHeight = height;
    } else {
        SetStillFormat(width, height, subtypeText);
    }
    if (subtypeText) {
        const int stillType = StillTypeOfName(subtypeText);
        // A negative type means the name has no still type, and the callback then keeps its
        // earlier settings.
        if (stillType >= 0) {
            g_StillCapCB.SetStillType(stillType, static_cast<UINT>(width), static_cast<UINT>(height), deviceIndex);
        }
    } else {
        LOG(L"formattype is null\r\n");
    }
    // Assigned on every call, so choosing another format or camera clears it again. The null test
    // must come before wcscmp.
    g_bDovranYUY2 = m_eSelectedCamera == CameraDovran && subtypeText && std::wcscmp(subtypeText, L"YUY2") == 0;
}
