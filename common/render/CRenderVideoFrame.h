// Direct3D 9 preview renderer: draws uncompressed frames letterboxed into a window, and owns the
// raw capture file that recording without a container appends samples to. Built as a static
// library so that avgrabds can carry the same code.
#pragma once

#include <windows.h>
#include <d3d9.h>
#include <mfapi.h>
#include <mfidl.h>

#include "frame_convert.h"

// How the renderer reaches Direct3D; tests and callers that need another device factory set it.
typedef IDirect3D9*(WINAPI* Direct3DCreateFn)(UINT sdkVersion);

class CRenderVideoFrame {
public:
    CRenderVideoFrame();
    virtual ~CRenderVideoFrame();
    CRenderVideoFrame(const CRenderVideoFrame&) = delete;
    CRenderVideoFrame& operator=(const CRenderVideoFrame&) = delete;

    HRESULT CreateDevice(HWND hwnd);
    HRESULT SetVideoType(IMFMediaType* type);
    BOOL IsFormatSupported(REFGUID subtype);
    HRESULT DrawFrame(IMFMediaBuffer* buffer);
    BOOL OpenRawDumpFile(int unused, const wchar_t* path);
    BOOL DumpRawBuffer(IMFSample* sample);

    // The owner's teardown: forget the video type and close the raw capture file.
    void ClearVideoType() { m_convertFn = nullptr; }
    void CloseRawDumpFile();
    // The owner's release of the Direct3D objects (swap chain, device, Direct3D), in that order.
    void ReleaseDevice();

    void SetDirect3DFactory(Direct3DCreateFn factory) { m_createD3D = factory; }

    // Read-only views for the owner and for tests.
    HWND Window() const { return m_hwnd; }
    IDirect3DDevice9* Device() const { return m_pDevice; }
    IDirect3DSwapChain9* SwapChain() const { return m_pSwapChain; }
    bool HasVideoType() const { return m_convertFn != nullptr; }
    UINT32 Format() const { return m_format; }
    UINT32 Width() const { return m_width; }
    UINT32 Height() const { return m_height; }
    LONG DefaultStride() const { return m_lDefaultStride; }
    RECT DestRect() const { return m_rcDest; }
    RECT SourceRect() const { return m_rcSource; }
    MFRatio PixelAspectRatio() const { return m_PixelAR; }
    UINT32 RawLength() const { return m_rawLength; }

    // Letterbox of the current frame size into the window's client area (kept in m_rcDest).
    HRESULT CalcLetterboxRect();

private:
    HRESULT CreatePresentSwapChain();
    HRESULT RecreateRenderDevice();

    HWND m_hwnd;
    IDirect3D9* m_pD3D;
    IDirect3DDevice9* m_pDevice;
    IDirect3DSwapChain9* m_pSwapChain;
    D3DPRESENT_PARAMETERS m_d3dpp;
    UINT32 m_format;
    UINT32 m_width;
    UINT32 m_height;
    LONG m_lDefaultStride;
    MFRatio m_PixelAR;
    UINT32 m_interlace;
    RECT m_rcSource;
    RECT m_rcDest;
    mfgrab::ConvertFrameFn m_convertFn;
    mfgrab::FrameKind m_kind;
    HANDLE m_hRawFile;
    BOOL m_rawFileRequested;
    UINT32 m_rawLength;
    bool m_rawOpenFailureReported;
    Direct3DCreateFn m_createD3D;
};

// Scoped lock of one media buffer, as a 2-D buffer when it is one. Knows how many bytes lie
// from scan line 0 to the end of the locked memory, so callers can refuse short frames.
class VideoFrameBufferLock {
public:
    explicit VideoFrameBufferLock(IMFMediaBuffer* buffer);
    ~VideoFrameBufferLock();
    VideoFrameBufferLock(const VideoFrameBufferLock&) = delete;
    VideoFrameBufferLock& operator=(const VideoFrameBufferLock&) = delete;

    HRESULT LockBuffer(LONG defaultStride, DWORD height, BYTE** scanLine0, LONG* stride);
    // A 2-D buffer's memory is laid out by its own pitch, which Lock2D reports.
    bool Is2D() const { return m_locked2D; }
    // Plain buffers: the valid bytes counted from the start of the buffer's memory.
    DWORD CurrentLength() const { return m_currentLength; }
    // Bytes that may be read from scan line 0 on without leaving the locked memory.
    DWORD BytesFromScanLine0() const { return m_fromScanLine0; }

private:
    IMFMediaBuffer* m_buffer;
    IMF2DBuffer* m_2d;
    bool m_locked;
    bool m_locked2D;
    DWORD m_currentLength;
    DWORD m_fromScanLine0;
};

namespace mfgrab {
// Where the renderer's failure lines go (level, format, arguments); the debugger output by
// default. mfgrab points it at its logging library.
typedef void (*RenderLogFn)(int level, const wchar_t* format, ...);
void SetRenderLogFunction(RenderLogFn fn);
}  // namespace mfgrab
