// What the pipeline needs of the library's H.264 decoder. mfgrab.dll installs its hardware
// decoder with SetH264Decoder when it loads; without one, an H.264 preview start fails with
// E_NOTIMPL and the still and trigger-status registrations have nothing to reach.
#pragma once

#include <windows.h>

#include "ostrel/shared_types.h"

namespace SourceReaderTechnique {

struct H264StreamSetup {
    UINT32 width;
    UINT32 height;
    UINT32 rateNumerator;
    UINT32 rateDenominator;
    UINT32 aspectNumerator;
    UINT32 aspectDenominator;
};

class H264DecoderPort {
public:
    virtual ~H264DecoderPort() = default;
    // Decoder set-up for the window, then the decoding thread (run flag set first).
    virtual HRESULT InitDecoder(HWND window, const H264StreamSetup& setup) = 0;
    virtual HRESULT StartDecodingThread(void* owner, HANDLE* thread) = 0;
    // Signals the decoder's frame event and waits for its thread to end.
    virtual void EndDecodingThread() = 0;
    virtual void Reset() = 0;
    // Keeps a copy of the latest access unit (the previous pending one is dropped) and wakes the
    // decoding thread.
    virtual void SubmitSample(const BYTE* data, DWORD length) = 0;
    virtual void SetStillCallback(TriggerCallback callback) = 0;
    virtual void SetTriggerStatusCallback(SourceReaderStateCallback callback) = 0;
    virtual void TriggerStill(const wchar_t* folder) = 0;
    virtual void SetOutputRects(const RECT& client, const RECT& destination, int fit) = 0;
    // Frames decoded since the last call; the count restarts at 0.
    virtual UINT32 TakeDecodedFrameCount() = 0;
};

H264DecoderPort* GetH264Decoder();
void SetH264Decoder(H264DecoderPort* decoder);

}  // namespace SourceReaderTechnique
