// The enhanced video renderer's stand-in (test prefixes only). Wine 8's renderer refuses the
// cameras' YUV formats and faults on RGB frames, so nothing could be seen of a preview. This one
// offers what the capture engine uses of the real renderer: its display control through the
// render service (video window, source and destination rectangles, aspect-ratio mode, native
// size, current image) and the frames-drawn count; it takes YUY2, UYVY, RGB32 and RGB24 frames
// and draws each into the video window with GDI on the streaming thread.
#include <windows.h>
#include <dshow.h>
#include <evr.h>
#include <mferror.h>
#include <mfidl.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "ostrel_sdk/missing_declarations.h"
#include "standins.h"

namespace standins {

namespace {

using namespace ostrel::dshow;

// {1092A86C-AB1A-459A-A336-831FBC4D11FF}
constexpr GUID kVideoRenderService = {0x1092A86C, 0xAB1A, 0x459A, {0xA3, 0x36, 0x83, 0x1F, 0xBC, 0x4D, 0x11, 0xFF}};

// Saturated colours leave the byte range in the conversion below. With y = 16 and u = 0 blue comes
// to (516 * -128 + 128) >> 8 = -258, which a bare cast would wrap to 254, nearly full blue, where
// 0 is right.
uint8_t Clip(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// BT.601 video range, as a camera's YUV frames are coded.
uint32_t YuvToBgra(int y, int u, int v) {
    // The factors are scaled by 256, and the 128 added before the shift rounds to nearest. With
    // neutral chroma, y = 235 gives (298 * 219 + 128) >> 8 = 255 and y = 16 gives 0, so video
    // range is stretched to full range.
    const int c = y - 16, d = u - 128, e = v - 128;
    const uint8_t b = Clip((298 * c + 516 * d + 128) >> 8);
    const uint8_t g = Clip((298 * c - 100 * d - 208 * e + 128) >> 8);
    const uint8_t r = Clip((298 * c + 409 * e + 128) >> 8);
    // In little-endian memory this value lies as blue, green, red, 255, the byte order of a 32-bit
    // BI_RGB bitmap, so the frame buffer can go to GDI and to GetCurrentImage as it is.
    return 0xFF000000u | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
}

// Render has to know every subtype let in here: it reads whatever is neither RGB nor UYVY as YUY2.
// A new format needs a branch there too.
bool Accepted(const GUID& subtype) {
    return subtype == MEDIASUBTYPE_YUY2 || subtype == MEDIASUBTYPE_UYVY || subtype == MEDIASUBTYPE_RGB32 ||
           subtype == MEDIASUBTYPE_RGB24;
}

// Declared ahead because the pin points back to the filter, while the filter holds the pin by
// value.
class CVideoRendererStandin;

// The renderer's one input. It checks types and the state of the stream, and leaves the picture
// itself to the filter.
class CRendererPin final : public CBaseInputPin {
public:
    CRendererPin(CVideoRendererStandin* filter, CCritSec* lock);
    HRESULT CheckMediaType(const MediaType* mt) override {
        // Render takes the frame's size from the video header, so a type without one is refused at
        // connection.
        return mt->majortype == MEDIATYPE_Video && Accepted(mt->subtype) && mt->VideoInfo() ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    STDMETHODIMP Receive(IMediaSample* sample) override;

private:
    // Not a counted reference: the pin is a member of the filter and lives no longer than it does.
    CVideoRendererStandin* m_renderer;
};

// Filter and display control in one object. Samples come from the pin to Render on the streaming
// thread, which converts them into m_frame and calls Present. The application's calls set the
// window and rectangles, ask for a repaint or copy the last image out. The two sides meet at
// m_frameMutex.
class CVideoRendererStandin final : public ostrel::WithInterfaces<CBaseFilter, IMFGetService, IQualProp,
                                                                   IAMFilterMiscFlags, IMFVideoDisplayControl> {
public:
    explicit CVideoRendererStandin(IUnknown* outer)
        : WithInterfaces(L"Enhanced Video Renderer", outer, &m_lock, ostrel_sdk::CLSID_EnhancedVideoRenderer),
          m_pin(this, &m_lock) {}

    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int i) override { return i == 0 ? &m_pin : nullptr; }
    // Tells the graph manager that this filter ends a stream, so that it counts among the
    // renderers whose end of stream completes playback.
    STDMETHODIMP_(ULONG) GetMiscFlags() override { return AM_FILTER_MISC_FLAGS_IS_RENDERER; }

    // IMFGetService
    STDMETHODIMP GetService(REFGUID service, REFIID riid, LPVOID* ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        // The service is checked before the interface, so a wrong service gives
        // MF_E_UNSUPPORTED_SERVICE even when the interface asked for is the right one. The result
        // was cleared first and stays null on failure.
        if (service != kVideoRenderService) return MF_E_UNSUPPORTED_SERVICE;
        if (riid != __uuidof(IMFVideoDisplayControl)) return E_NOINTERFACE;
        // The class has several interface bases, each at its own address. The cast picks the one
        // whose method table the caller expects.
        return Hand(static_cast<IMFVideoDisplayControl*>(this), ppv);
    }

    // IMFVideoDisplayControl
    // The connected type's size (zero while unconnected).
    STDMETHODIMP GetNativeVideoSize(SIZE* video, SIZE* aspect) override {
        // Either pointer may be null when the caller wants just the other value, but not both.
        if (!video && !aspect) return E_POINTER;
        const VIDEOINFOHEADER* vih = m_pin.IsConnected() ? m_pin.CurrentMediaType().VideoInfo() : nullptr;
        // The height is negative for top-down pictures, and the caller wants the plain size.
        const SIZE size = {vih ? vih->bmiHeader.biWidth : 0, vih ? std::abs(vih->bmiHeader.biHeight) : 0};
        if (video) *video = size;
        if (aspect) *aspect = size;
        return S_OK;
    }
    STDMETHODIMP GetIdealVideoSize(SIZE*, SIZE*) override { return E_NOTIMPL; }
    // A null argument leaves that rectangle as it was. Nothing is redrawn here: the new position
    // takes effect with the next frame or RepaintVideo.
    STDMETHODIMP SetVideoPosition(const MFVideoNormalizedRect* source, const LPRECT destination) override {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        if (source) m_source = *source;
        if (destination) m_destination = *destination;
        return S_OK;
    }
    STDMETHODIMP GetVideoPosition(MFVideoNormalizedRect* source, LPRECT destination) override {
        if (!source || !destination) return E_POINTER;
        std::lock_guard<std::mutex> lock(m_frameMutex);
        *source = m_source;
        *destination = m_destination;
        return S_OK;
    }
    STDMETHODIMP SetAspectRatioMode(DWORD mode) override {
        m_aspectMode = mode;
        return S_OK;
    }
    STDMETHODIMP GetAspectRatioMode(DWORD* mode) override {
        if (!mode) return E_POINTER;
        *mode = m_aspectMode;
        return S_OK;
    }
    // With a null window frames are still converted and counted, but not drawn.
    STDMETHODIMP SetVideoWindow(HWND window) override {
        m_window = window;
        return S_OK;
    }
    STDMETHODIMP GetVideoWindow(HWND* window) override {
        if (!window) return E_POINTER;
        *window = m_window;
        return S_OK;
    }
    // Draws from the stored frame, so it works without a new sample. Before the first frame it
    // does nothing and still succeeds.
    STDMETHODIMP RepaintVideo() override {
        Present();
        return S_OK;
    }
    STDMETHODIMP GetCurrentImage(BITMAPINFOHEADER* header, BYTE** dib, DWORD* bytes, LONGLONG* time) override {
        if (!header || !dib || !bytes) return E_POINTER;
        // Held from the size to the copy, so that a new frame of another size cannot come in
        // between.
        std::lock_guard<std::mutex> lock(m_frameMutex);
        // There is no image until the first frame has been converted.
        if (m_frame.empty()) return E_UNEXPECTED;
        // Four bytes per pixel: a 4 by 2 picture gives 32. The caller frees the block with
        // CoTaskMemFree.
        const DWORD size = static_cast<DWORD>(m_frame.size() * sizeof(uint32_t));
        *dib = static_cast<BYTE*>(CoTaskMemAlloc(size));
        if (!*dib) return E_OUTOFMEMORY;
        std::memcpy(*dib, m_frame.data(), size);
        *bytes = size;
        header->biWidth = m_width;
        // A negative height marks the rows as top-down, the order in which Render stores them.
        header->biHeight = -m_height;
        header->biPlanes = 1;
        header->biBitCount = 32;
        header->biCompression = BI_RGB;
        header->biSizeImage = size;
        if (time) *time = 0;
        return S_OK;
    }
    STDMETHODIMP SetBorderColor(COLORREF color) override {
        m_border = color;
        return S_OK;
    }
    STDMETHODIMP GetBorderColor(COLORREF* color) override {
        if (!color) return E_POINTER;
        *color = m_border;
        return S_OK;
    }
    STDMETHODIMP SetRenderingPrefs(DWORD) override { return S_OK; }
    STDMETHODIMP GetRenderingPrefs(DWORD* prefs) override {
        if (!prefs) return E_POINTER;
        *prefs = 0;
        return S_OK;
    }
    STDMETHODIMP SetFullscreen(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP GetFullscreen(BOOL* fullscreen) override {
        if (!fullscreen) return E_POINTER;
        *fullscreen = FALSE;
        return S_OK;
    }

    // IQualProp
    STDMETHODIMP get_FramesDroppedInRenderer(int* frames) override { return Zero(frames); }
    STDMETHODIMP get_FramesDrawn(int* frames) override {
        if (!frames) return E_POINTER;
        *frames = m_framesDrawn;
        return S_OK;
    }
    // The drawn frames are the one figure measured here. The other quality values answer zero.
    STDMETHODIMP get_AvgFrameRate(int* rate) override { return Zero(rate); }
    STDMETHODIMP get_Jitter(int* jitter) override { return Zero(jitter); }
    STDMETHODIMP get_AvgSyncOffset(int* offset) override { return Zero(offset); }
    STDMETHODIMP get_DevSyncOffset(int* offset) override { return Zero(offset); }

    // One frame in: converted to top-down BGRA, counted, drawn.
    HRESULT Render(IMediaSample* sample) {
        const MediaType& mt = m_pin.CurrentMediaType();
        const VIDEOINFOHEADER* vih = mt.VideoInfo();
        BYTE* data = nullptr;
        if (!vih || FAILED(sample->GetPointer(&data)) || !data) return E_POINTER;
        const int w = vih->bmiHeader.biWidth, h = std::abs(vih->bmiHeader.biHeight);
        const bool rgb = mt.subtype == MEDIASUBTYPE_RGB32 || mt.subtype == MEDIASUBTYPE_RGB24;
        const int bpp = mt.subtype == MEDIASUBTYPE_RGB32 ? 4 : mt.subtype == MEDIASUBTYPE_RGB24 ? 3 : 2;
        // RGB rows are padded to a multiple of 4 bytes: three RGB24 pixels take 9 bytes and the
        // stride is (9 + 3) & ~3 = 12. The 4:2:2 formats take two bytes per pixel.
        const LONG stride = rgb ? ((w * bpp + 3) & ~3) : w * 2;
        // A sample too short for the whole picture is left out: the last frame stays in place and
        // the count does not move.
        if (w <= 0 || h <= 0 || sample->GetActualDataLength() < stride * h) return S_FALSE;
        // A positive height means bottom-up for RGB only. YUV rows are read from the top whatever
        // the sign.
        const bool bottomUp = rgb && vih->bmiHeader.biHeight > 0;
        const bool uyvy = mt.subtype == MEDIASUBTYPE_UYVY;
        {
            // The block ends before Present is called, because Present takes the same mutex and
            // std::mutex cannot be locked twice by one thread.
            std::lock_guard<std::mutex> lock(m_frameMutex);
            m_width = w;
            m_height = h;
            m_frame.resize(static_cast<size_t>(w) * h);
            for (int y = 0; y < h; ++y) {
                // For a bottom-up picture of two rows, output row 0 is read from source row 1, so
                // m_frame is top-down for every format.
                const BYTE* row = data + static_cast<size_t>(bottomUp ? h - 1 - y : y) * stride;
                uint32_t* out = &m_frame[static_cast<size_t>(y) * w];
                for (int x = 0; x < w; ++x) {
                    if (rgb) {
                        const BYTE* p = row + x * bpp;
                        out[x] = 0xFF000000u | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
                    } else {
                        // Two neighbouring pixels share one group of four bytes. For x = 3 the
                        // group starts at byte 4, and its second luma value is pair[3] in UYVY and
                        // pair[2] in YUY2, while u and v are the same as for x = 2.
                        const BYTE* pair = row + (x & ~1) * 2;
                        const int luma = uyvy ? pair[(x & 1) ? 3 : 1] : pair[(x & 1) ? 2 : 0];
                        const int u = uyvy ? pair[0] : pair[1];
                        const int v = uyvy ? pair[2] : pair[3];
                        out[x] = YuvToBgra(luma, u, v);
                    }
                }
            }
        }
        // Counted after the frame is stored, so whoever sees the new count can already fetch that
        // image, and before drawing, so the count does not depend on a window.
        InterlockedIncrement(&m_framesDrawn);
        Present();
        return S_OK;
    }

protected:
    // The display control comes only through the render service, never from QueryInterface.
    HRESULT QueryOtherInterface(REFIID riid, void** ppv) override {
        // The class does inherit this interface, so it is turned away here, before the base's
        // lookup.
        if (riid == __uuidof(IMFVideoDisplayControl)) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        return WithInterfaces::QueryOtherInterface(riid, ppv);
    }

private:
    static HRESULT Zero(int* value) {
        if (!value) return E_POINTER;
        *value = 0;
        return S_OK;
    }

    // Draws the last frame: the source rectangle of the picture into the destination rectangle
    // of the window (letter-boxed in the preserve-picture mode).
    void Present() {
        // Held while GDI reads the pixels, so that Render cannot resize or overwrite the buffer
        // during the draw.
        std::lock_guard<std::mutex> lock(m_frameMutex);
        if (!m_window || m_frame.empty()) return;
        RECT dest = m_destination;
        // An empty rectangle, as at the start, stands for the whole client area of the window.
        if (dest.right <= dest.left || dest.bottom <= dest.top) GetClientRect(m_window, &dest);
        const int sx = static_cast<int>(m_source.left * m_width), sy = static_cast<int>(m_source.top * m_height);
        // At least one pixel, so that a very thin source rectangle cannot cause a division by zero
        // below.
        const int sw = std::max(1, static_cast<int>((m_source.right - m_source.left) * m_width));
        const int sh = std::max(1, static_cast<int>((m_source.bottom - m_source.top) * m_height));
        RECT target = dest;
        if (m_aspectMode & MFVideoARMode_PreservePicture) {
            const int dw = dest.right - dest.left, dh = dest.bottom - dest.top;
            // Fits the width first, and the height if that comes out too tall. A 640 by 480 source
            // in a 1000 by 500 area would be 750 high, so it becomes 666 by 500, placed 167 from
            // the left. The products are taken in 64 bits so that they cannot overflow.
            int width = dw, height = static_cast<int>(static_cast<long long>(dw) * sh / sw);
            if (height > dh) {
                height = dh;
                width = static_cast<int>(static_cast<long long>(dh) * sw / sh);
            }
            target.left = dest.left + (dw - width) / 2;
            target.top = dest.top + (dh - height) / 2;
            target.right = target.left + width;
            target.bottom = target.top + height;
        }
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = m_width;
        info.bmiHeader.biHeight = -m_height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        HDC dc = GetDC(m_window);
        if (!dc) return;
        // This mode drops surplus rows and columns when shrinking, without blending them.
        SetStretchBltMode(dc, COLORONCOLOR);
        // A top-down DIB's source rows count from its top; StretchDIBits takes the y of the
        // rectangle from the bottom for bottom-up DIBs only.
        StretchDIBits(dc, target.left, target.top, target.right - target.left, target.bottom - target.top, sx, sy, sw, sh,
                      m_frame.data(), &info, DIB_RGB_COLORS, SRCCOPY);
        ReleaseDC(m_window, dc);
    }

    // Declared before m_pin, whose constructor is given its address. The base class gets the
    // address even earlier, before the lock is constructed.
    CCritSec m_lock;
    CRendererPin m_pin;
    // Guards m_frame with its width and height, and the source and destination rectangles.
    std::mutex m_frameMutex;
    std::vector<uint32_t> m_frame;
    int m_width = 0, m_height = 0;
    // Fractions of the picture from 0 to 1, at first all of it. Present scales them by the frame's
    // size.
    MFVideoNormalizedRect m_source = {0, 0, 1, 1};
    RECT m_destination = {};
    DWORD m_aspectMode = MFVideoARMode_PreservePicture;
    HWND m_window = nullptr;
    COLORREF m_border = 0;
    // Raised on the streaming thread and read from others. It is not reset when the graph stops,
    // so it covers the filter's whole life.
    volatile LONG m_framesDrawn = 0;
};

CRendererPin::CRendererPin(CVideoRendererStandin* filter, CCritSec* lock)
    : CBaseInputPin(L"Renderer input", filter, lock, L"EVR Input0"), m_renderer(filter) {}

// Anything but S_OK from the base, such as S_FALSE during a flush, goes straight back to the
// sender. The result of Render is dropped, so a frame it cannot use does not end the stream.
STDMETHODIMP CRendererPin::Receive(IMediaSample* sample) {
    HRESULT hr = CBaseInputPin::Receive(sample);
    if (hr != S_OK) return hr;
    m_renderer->Render(sample);
    return S_OK;
}

}  // namespace

// The nothrow form gives null when memory runs out, so no C++ exception crosses into COM.
CUnknown* CreateVideoRenderer(IUnknown* outer, HRESULT*) { return new (std::nothrow) CVideoRendererStandin(outer); }

}  // namespace standins
