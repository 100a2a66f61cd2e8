// The engine's stills part: the still pin's size, the still-size record of the cameras whose
// still comes from the preview stream, the still pin's availability, the still's and the preview
// grabber's connected media types, the status bar's still state and duration, and the format a
// pending still of the HDMI bridge waits with.
#pragma once

#include <windows.h>
#include <dshow.h>

#include <cstdint>
#include <memory>

#include "capture/dshow_manager.h"
#include "ostrel_dshow/media_type.h"

class CaptureStills {
public:
    CaptureStills();

    // Cameras whose stills come from the preview stream (no still pin): their still size is the
    // record's.
    static bool FromPreview(int camera);

    StillState State() const { return m_nStillState; }
    void SetState(StillState state) { m_nStillState = state; }
    int DurationMs() const { return m_nStillDurationMs; }
    void SetDurationMs(int milliseconds) { m_nStillDurationMs = milliseconds; }

    // The still pin's size.
    int32_t Width() const { return m_nStillWidth; }
    int32_t Height() const { return m_nStillHeight; }
    void SetResolution(int width, int height) {
        m_nStillWidth = width;
        m_nStillHeight = height;
    }
    // The still size of the camera: the record's for the cameras without a still pin.
    void Resolution(int camera, int* width, int* height) const;
    // The still-size record (m_pStillSize).
    StillSize& Record() { return *m_pStillSize; }
    void ClearRecordSize() {
        m_pStillSize->nWidth = 0;
        m_pStillSize->nHeight = 0;
    }

    int PinAvailable() const { return m_bStillPinAvailable; }
    void SetPinAvailable(int available) { m_bStillPinAvailable = available; }

    // The still grabber's and the preview grabber's connected types.
    ostrel::dshow::MediaType& StillType() { return m_mtStill; }
    ostrel::dshow::MediaType& PreviewType() { return m_mtPreview; }

    // The HDMI bridge's still format, kept from the format switch to the delayed graph build.
    struct PendingFormat {
        GUID subtype;
        int32_t width, height, frameRate;
    };
    void SetPendingFormat(const PendingFormat& format) { m_SX3StillFormat = format; }
    const PendingFormat& Pending() const { return m_SX3StillFormat; }

    // What a released graph leaves: no media types, no duration, idle.
    void ForgetGraph();

private:
    ostrel::dshow::MediaType m_mtStill;
    ostrel::dshow::MediaType m_mtPreview;
    StillState m_nStillState = StillState::Idle;
    int m_nStillDurationMs = 0;
    int32_t m_nStillWidth = 0;
    int32_t m_nStillHeight = 0;
    std::unique_ptr<StillSize> m_pStillSize;
    int m_bStillPinAvailable = 0;
    PendingFormat m_SX3StillFormat = {GUID_NULL, 0, 0, 0};
};
