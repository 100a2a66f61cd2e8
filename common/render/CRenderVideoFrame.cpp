/*
 * Draws video frames into a window through Direct3D 9 and appends raw samples to a capture file.
 * The device has to exist before the video type is set, because SetVideoType builds the swap chain
 * only on an existing device and DrawFrame returns S_OK without drawing when either is absent.
 * Each frame is locked, converted into a frame-sized back buffer of the extra swap chain,
 * stretched into the letterbox area of the device's own back buffer, and presented. Raw dumping
 * shares only the stride, the height and the buffer lock with drawing.
 */
#include "CRenderVideoFrame.h"
#include "com_release.h"

#include <mferror.h>

#include "ostrel/trace.h"

namespace mfgrab {
namespace {
// Never null, since SetRenderLogFunction turns a null argument back into TraceMessage; RENDER_LOG
// therefore calls it untested.
RenderLogFn g_renderLog = &TraceMessage;
}
void SetRenderLogFunction(RenderLogFn fn) { g_renderLog = fn ? fn : &TraceMessage; }
}  // namespace mfgrab

// Passes level 1 because the default TraceMessage does nothing at level 0.
#define RENDER_LOG(...) mfgrab::g_renderLog(1, __VA_ARGS__)

namespace {

using mfgrab::SafeRelease;

RECT ToRect(const mfgrab::RectI& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

}  // namespace

// Starts without device, type or file: a null m_convertFn and a zero m_format mark the absent
// type, a null m_hRawFile a file never opened.
CRenderVideoFrame::CRenderVideoFrame()
    : m_hwnd(nullptr),
      m_pD3D(nullptr),
      m_pDevice(nullptr),
      m_pSwapChain(nullptr),
      m_d3dpp(),
      m_format(0),
      m_width(0),
      m_height(0),
      m_lDefaultStride(0),
      m_PixelAR{1, 1},
      m_interlace(0),
      m_rcSource(),
      m_rcDest(),
      m_convertFn(nullptr),
      m_kind(mfgrab::FrameKind::RGB32),
      m_hRawFile(nullptr),
      m_rawFileRequested(FALSE),
      m_rawLength(0),
      m_rawOpenFailureReported(false),
      m_createD3D(&Direct3DCreate9) {}

// Covers the Direct3D objects only; closing the raw capture file is the owner's step, through
// CloseRawDumpFile.
CRenderVideoFrame::~CRenderVideoFrame() { ReleaseDevice(); }

// Repeated calls are harmless because SafeRelease nulls each pointer. m_hwnd, m_format and the
// frame size stay, and RecreateRenderDevice rebuilds from them.
void CRenderVideoFrame::ReleaseDevice() {
    SafeRelease(m_pSwapChain);
    SafeRelease(m_pDevice);
    SafeRelease(m_pD3D);
}

// m_hRawFile is null when nothing was opened, INVALID_HANDLE_VALUE after a failed open, otherwise
// a real handle, and only the last may be closed. Clearing the flag lets a later failed open be
// reported once again.
void CRenderVideoFrame::CloseRawDumpFile() {
    if (m_hRawFile && m_hRawFile != INVALID_HANDLE_VALUE) CloseHandle(m_hRawFile);
    m_hRawFile = nullptr;
    m_rawOpenFailureReported = false;
}

// While a device exists this returns S_OK and ignores hwnd, so moving to another window takes
// ReleaseDevice first. A failure keeps m_pD3D for the next attempt; m_hwnd and m_d3dpp change only
// on success.
HRESULT CRenderVideoFrame::CreateDevice(HWND hwnd) {
    if (m_pDevice) return S_OK;
    if (!m_pD3D) {
        m_pD3D = m_createD3D(D3D_SDK_VERSION);
        if (!m_pD3D) return E_FAIL;
    }
    D3DDISPLAYMODE mode{};
    HRESULT hr = m_pD3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
    if (FAILED(hr)) {
        RENDER_LOG(L"GetAdapterDisplayMode failed 0x%x %d\r\n", hr, GetLastError());
        return hr;
    }
    hr = m_pD3D->CheckDeviceType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, mode.Format, D3DFMT_X8R8G8B8, TRUE);
    if (FAILED(hr)) {
        RENDER_LOG(L"CheckDeviceType failed 0x%x %d\r\n", hr, GetLastError());
        return hr;
    }
    // Width and height stay zero, so Direct3D sizes this back buffer from the window's client
    // area.
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.SwapEffect = D3DSWAPEFFECT_COPY;
    pp.hDeviceWindow = hwnd;
    pp.Windowed = TRUE;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    hr = m_pD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, hwnd,
                              D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE, &pp, &m_pDevice);
    if (FAILED(hr)) {
        RENDER_LOG(L"CreateDevice failed 0x%x %d\r\n", hr, GetLastError());
        return hr;
    }
    m_hwnd = hwnd;
    m_d3dpp = pp;
    return hr;
}

// Compares whole GUIDs, so a subtype that shares just its first 32 bits with a table entry is
// refused.
BOOL CRenderVideoFrame::IsFormatSupported(REFGUID subtype) {
    for (size_t i = 0; i < mfgrab::kDrawableFormatCount; ++i) {
        RENDER_LOG(L"IsFormatSupported : %d \r\n", static_cast<int>(i));
        GUID tableSubtype = MFVideoFormat_Base;  // the table's subtypes are base-GUID forms of their codes
        tableSubtype.Data1 = mfgrab::kDrawableFormats[i].fourcc;
        if (IsEqualGUID(tableSubtype, subtype)) {
            RENDER_LOG(L"IsFormatSupported : Return TRUE \r\n");
            return TRUE;
        }
    }
    return FALSE;
}

// m_convertFn is cleared first and set last, so after a failure past the null check DrawFrame
// answers MF_E_INVALIDREQUEST, even though size and stride may already be those of the refused
// type.
HRESULT CRenderVideoFrame::SetVideoType(IMFMediaType* type) {
    if (!type) return E_POINTER;
    GUID subtype{};
    HRESULT hr = type->GetGUID(MF_MT_SUBTYPE, &subtype);
    m_convertFn = nullptr;
    m_format = 0;
    if (FAILED(hr)) return hr;
    GUID base = MFVideoFormat_Base;
    base.Data1 = subtype.Data1;
    const int index = mfgrab::FindDrawableFormat(subtype.Data1);
    if (index < 0 || !IsEqualGUID(base, subtype)) return MF_E_INVALIDMEDIATYPE;
    const mfgrab::DrawableFormat& entry = mfgrab::kDrawableFormats[index];

    UINT64 size = 0;
    hr = type->GetUINT64(MF_MT_FRAME_SIZE, &size);
    if (FAILED(hr)) return hr;
    // The attribute packs width above height: 0x0000078000000438 is 1920 by 1080.
    m_width = static_cast<UINT32>(size >> 32);
    m_height = static_cast<UINT32>(size);
    m_interlace = MFGetAttributeUINT32(type, MF_MT_INTERLACE_MODE, MFVideoInterlace_Progressive);

    UINT32 stride = 0;
    // The attribute is unsigned but carries a signed stride: 0xFFFFEC00 becomes -5120, a bottom-up
    // RGB32 row of 1280 pixels.
    if (SUCCEEDED(type->GetUINT32(MF_MT_DEFAULT_STRIDE, &stride))) {
        m_lDefaultStride = static_cast<LONG>(stride);
    } else {
        LONG computed = 0;
        // The computed stride is also written into the caller's media type, so that object changes
        // here.
        hr = MFGetStrideForBitmapInfoHeader(subtype.Data1, m_width, &computed);
        if (SUCCEEDED(hr)) hr = type->SetUINT32(MF_MT_DEFAULT_STRIDE, static_cast<UINT32>(computed));
        if (FAILED(hr)) return hr;
        m_lDefaultStride = computed;
    }
    UINT64 par = 0;
    // Packed like the frame size, numerator on top; a type without it counts as having square
    // pixels.
    if (SUCCEEDED(type->GetUINT64(MF_MT_PIXEL_ASPECT_RATIO, &par))) {
        m_PixelAR.Numerator = static_cast<DWORD>(par >> 32);
        m_PixelAR.Denominator = static_cast<DWORD>(par);
    } else {
        m_PixelAR = MFRatio{1, 1};
    }

    // A nonzero m_format tells RecreateRenderDevice that a swap chain is wanted, so it returns to
    // zero if none can be made.
    m_format = subtype.Data1;
    hr = CreatePresentSwapChain();
    if (FAILED(hr)) {
        m_format = 0;
        return hr;
    }
    CalcLetterboxRect();
    m_kind = entry.kind;
    m_convertFn = entry.convert;
    return S_OK;
}

// These buffers take the size of the video, not of the window, so converters write pixels one to
// one and StretchRect does the scaling.
HRESULT CRenderVideoFrame::CreatePresentSwapChain() {
    SafeRelease(m_pSwapChain);
    if (!m_pDevice) return S_OK;
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = m_width;
    pp.BackBufferHeight = m_height;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 2;
    pp.MultiSampleType = D3DMULTISAMPLE_NONE;
    pp.SwapEffect = D3DSWAPEFFECT_FLIP;
    pp.hDeviceWindow = m_hwnd;
    pp.Windowed = TRUE;
    // Without D3DPRESENTFLAG_LOCKABLE_BACKBUFFER the LockRect in DrawFrame would fail.
    pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER | D3DPRESENTFLAG_DEVICECLIP | D3DPRESENTFLAG_VIDEO;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return m_pDevice->CreateAdditionalSwapChain(&pp, &m_pSwapChain);
}

// m_rcDest follows a resized window only when this runs again; the class itself calls it after a
// type is set or a swap chain rebuilt.
HRESULT CRenderVideoFrame::CalcLetterboxRect() {
    RECT client{};
    GetClientRect(m_hwnd, &client);
    m_rcSource = ToRect(mfgrab::AspectCorrectedSource(m_width, m_height, m_PixelAR.Numerator, m_PixelAR.Denominator));
    m_rcDest = ToRect(mfgrab::LetterboxRect(m_width, m_height, {client.left, client.top, client.right, client.bottom}));
    return S_OK;
}

// A healthy device just returns TestCooperativeLevel's result. A lost one is reset, and if that
// fails, everything is released and created anew on the same window.
HRESULT CRenderVideoFrame::RecreateRenderDevice() {
    if (!m_pDevice) return E_FAIL;
    HRESULT hr = m_pDevice->TestCooperativeLevel();
    if (hr != D3DERR_DEVICELOST && hr != D3DERR_DEVICENOTRESET) return hr;
    // Reset may write into the structure it is given, so it gets a copy.
    D3DPRESENT_PARAMETERS pp = m_d3dpp;
    SafeRelease(m_pSwapChain);  // a reset needs every additional swap chain gone
    hr = m_pDevice->Reset(&pp);
    // Releasing also nulls m_pDevice; CreateDevice would otherwise return early and keep the
    // device that failed to reset.
    if (FAILED(hr)) ReleaseDevice();
    if (!m_pDevice) {
        hr = CreateDevice(m_hwnd);
        if (FAILED(hr)) return hr;
    }
    if (!m_pSwapChain && m_format != 0) {
        hr = CreatePresentSwapChain();
        if (SUCCEEDED(hr)) hr = CalcLetterboxRect();
    }
    return hr;
}

// The do/while(false) gives failures one way out, past the release of both surfaces; the media
// buffer is unlocked by lock's destructor on every return after it is built.
HRESULT CRenderVideoFrame::DrawFrame(IMFMediaBuffer* buffer) {
    if (!m_convertFn || !buffer) return MF_E_INVALIDREQUEST;
    if (!m_pDevice || !m_pSwapChain) return S_OK;

    VideoFrameBufferLock lock(buffer);
    IDirect3DSurface9* converted = nullptr;
    IDirect3DSurface9* backBuffer = nullptr;
    // Runs before any surface is fetched, since it may replace both m_pDevice and m_pSwapChain.
    HRESULT hr = RecreateRenderDevice();
    if (FAILED(hr)) {
        RENDER_LOG(L"TestCooperativeLevel failed 0x%x %d\r\n", hr, GetLastError());
        return hr;
    }
    BYTE* scanLine0 = nullptr;
    LONG stride = 0;
    D3DLOCKED_RECT locked{};
    do {
        hr = lock.LockBuffer(m_lDefaultStride, m_height, &scanLine0, &stride);
        if (FAILED(hr)) {
            RENDER_LOG(L"LockBuffer failed 0x%x %d\r\n", hr, GetLastError());
            break;
        }
        // A short or oddly strided buffer is refused rather than read past its end.
        if (!lock.Is2D() && !mfgrab::FrameFits(m_kind, stride, m_width, m_height,
                                                stride < 0 ? lock.CurrentLength() : lock.BytesFromScanLine0())) {
            hr = MF_E_BUFFERTOOSMALL;
            RENDER_LOG(L"LockBuffer failed 0x%x %d\r\n", hr, GetLastError());
            break;
        }
        hr = m_pSwapChain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &converted);
        if (FAILED(hr)) {
            RENDER_LOG(L"GetBackBuffer failed 0x%x %d\r\n", hr, GetLastError());
            break;
        }
        hr = converted->LockRect(&locked, nullptr, D3DLOCK_NOSYSLOCK);
        if (FAILED(hr)) {
            RENDER_LOG(L"LockRect failed 0x%x %d\r\n", hr, GetLastError());
            break;
        }
        // Source and surface are both locked here; locked.Pitch may exceed width * 4, so rows must
        // be stepped by it.
        m_convertFn(static_cast<uint8_t*>(locked.pBits), locked.Pitch, scanLine0, stride, m_width, m_height);
        hr = converted->UnlockRect();
        if (FAILED(hr)) {
            RENDER_LOG(L"UnlockRect failed 0x%x %d\r\n", hr, GetLastError());
            break;
        }
        // This one belongs to the device's own swap chain, while converted came from m_pSwapChain.
        hr = m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
        if (FAILED(hr)) {
            RENDER_LOG(L"GetBackBuffer failed 0x%x %d\r\n", hr, GetLastError());
            break;
        }
        // Clears the whole surface so that the bars around m_rcDest are black.
        hr = m_pDevice->ColorFill(backBuffer, nullptr, D3DCOLOR_ARGB(0xFF, 0, 0, 0));
        if (FAILED(hr)) {
            RENDER_LOG(L"ColorFill failed 0x%x %d\r\n", hr, GetLastError());
            break;
        }
        hr = m_pDevice->StretchRect(converted, nullptr, backBuffer, &m_rcDest, D3DTEXF_LINEAR);
        if (FAILED(hr)) {
            RENDER_LOG(L"StretchRect failed 0x%x %d\r\n", hr, GetLastError());
            break;
        }
        // Shows the device's back buffer; m_pSwapChain is not presented, it only lends the surface
        // the frame is converted into.
        hr = m_pDevice->Present(nullptr, nullptr, nullptr, nullptr);
        if (FAILED(hr)) {
            RENDER_LOG(L"Present failed 0x%x %d\r\n", hr, GetLastError());
            if (hr == D3DERR_DEVICELOST) {
                RENDER_LOG(L"Present failed::HR = D3DERR_DEVICELOST %d\r\n", GetLastError());
                // Reset fails while a back buffer is still referenced, so both go first. The
                // releases after the loop then find null pointers, and hr becomes the result of
                // the recovery.
                SafeRelease(converted);
                SafeRelease(backBuffer);
                hr = RecreateRenderDevice();
            }
        }
    } while (false);
    SafeRelease(converted);
    SafeRelease(backBuffer);
    return hr;
}

// Closes a file opened earlier and empties an existing one at path. A failed open stays as
// INVALID_HANDLE_VALUE, which lets DumpRawBuffer tell it from no open at all.
BOOL CRenderVideoFrame::OpenRawDumpFile(int, const wchar_t* path) {
    m_rawFileRequested = TRUE;
    CloseRawDumpFile();
    m_hRawFile = CreateFileW(path ? path : L"", GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    return m_hRawFile != INVALID_HANDLE_VALUE;
}

// Appends bytes of the sample's first buffer with no header or separator, so a reader must know
// the format and size.
BOOL CRenderVideoFrame::DumpRawBuffer(IMFSample* sample) {
    if (!sample || !m_hRawFile) return FALSE;
    // A file that could not be opened fails every append; say so once, not for every frame.
    if (m_hRawFile == INVALID_HANDLE_VALUE) {
        if (!m_rawOpenFailureReported) {
            RENDER_LOG(L"DumpRawBuffer:::WriteFile failed %d\r\n", static_cast<int>(ERROR_INVALID_HANDLE));
            m_rawOpenFailureReported = true;
        }
        return FALSE;
    }
    BOOL result = TRUE;
    IMFMediaBuffer* buffer = nullptr;
    HRESULT hr = sample->GetBufferByIndex(0, &buffer);
    if (FAILED(hr)) {
        RENDER_LOG(L"DumpRawBuffer::GetBufferByIndex buffer failed 0x%x %d\r\n", hr, GetLastError());
        result = FALSE;
    }
    m_rawLength = 0;
    DWORD total = 0;
    // If the length cannot be read, m_rawLength stays 0: the write below appends nothing and the
    // result is FALSE.
    hr = sample->GetTotalLength(&total);
    if (FAILED(hr)) {
        RENDER_LOG(L"DumpRawBuffer::GetTotalLength failed 0x%x %d\r\n", hr, GetLastError());
        result = FALSE;
    } else {
        // Counts all the sample's buffers: with 1500 bytes in total and 1000 in a plain top-down
        // first buffer, this is 1500 while 1000 are written.
        m_rawLength = total;
    }
    if (buffer) {
        VideoFrameBufferLock lock(buffer);
        BYTE* scanLine0 = nullptr;
        LONG stride = 0;
        hr = lock.LockBuffer(m_lDefaultStride, m_height, &scanLine0, &stride);
        if (FAILED(hr)) {
            RENDER_LOG(L"DumpRawBuffer::LockBuffer failed 0x%x %d\r\n", hr, GetLastError());
            result = FALSE;
        } else {
            // Never read past the locked memory: a sample whose total length runs beyond its
            // first buffer contributes what that buffer holds from scan line 0 on.
            DWORD toWrite = m_rawLength < lock.BytesFromScanLine0() ? m_rawLength : lock.BytesFromScanLine0();
            DWORD written = 0;
            if (!WriteFile(m_hRawFile, scanLine0, toWrite, &written, nullptr)) {
                RENDER_LOG(L"DumpRawBuffer:::WriteFile failed %d\r\n", GetLastError());
                result = FALSE;
            } else {
                RENDER_LOG(L"\t\t\t DumpRawBuffer::WriteFile success %d\r\n", written);
            }
        }
        // lock holds a reference of its own, so the buffer survives until lock unlocks it at the
        // end of this block.
        buffer->Release();
    }
    return result;
}

// ------------------------------------------------------------------------------------------
VideoFrameBufferLock::VideoFrameBufferLock(IMFMediaBuffer* buffer)
    : m_buffer(buffer), m_2d(nullptr), m_locked(false), m_locked2D(false), m_currentLength(0), m_fromScanLine0(0) {
    // buffer must not be null. A buffer without IMF2DBuffer leaves m_2d null, and that alone
    // decides which way LockBuffer goes.
    m_buffer->AddRef();
    m_buffer->QueryInterface(IID_IMF2DBuffer, reinterpret_cast<void**>(&m_2d));
}

// Unlocks through the interface that locked, before the references go; after a failed lock
// m_locked is false and nothing is unlocked.
VideoFrameBufferLock::~VideoFrameBufferLock() {
    if (m_locked) {
        if (m_locked2D)
            m_2d->Unlock2D();
        else
            m_buffer->Unlock();
    }
    SafeRelease(m_2d);
    SafeRelease(m_buffer);
}

// Meant for one call per object, as the destructor undoes a single lock. Lock2D reports its own
// pitch, so defaultStride and height matter only for plain buffers.
HRESULT VideoFrameBufferLock::LockBuffer(LONG defaultStride, DWORD height, BYTE** scanLine0, LONG* stride) {
    HRESULT hr;
    if (m_2d) {
        hr = m_2d->Lock2D(scanLine0, stride);
        if (SUCCEEDED(hr)) {
            m_locked = m_locked2D = true;
            DWORD contiguous = 0;
            if (*stride > 0 && SUCCEEDED(m_2d->GetContiguousLength(&contiguous))) m_fromScanLine0 = contiguous;
        }
        return hr;
    }
    BYTE* data = nullptr;
    DWORD maxLength = 0, current = 0;
    hr = m_buffer->Lock(&data, &maxLength, &current);
    if (FAILED(hr)) return hr;
    m_locked = true;
    // Bounds come from the valid bytes, not from maxLength, the capacity, so memory never filled
    // is not taken for picture.
    m_currentLength = current;
    *stride = defaultStride;
    if (defaultStride < 0) {
        const uint64_t offset = uint64_t(-int64_t{defaultStride}) * (height ? height - 1 : 0);
        *scanLine0 = data + (offset <= current ? offset : current);
        m_fromScanLine0 = offset <= current ? static_cast<DWORD>(current - offset) : 0;
    } else {
        *scanLine0 = data;
        m_fromScanLine0 = current;
    }
    return S_OK;
}
