// The stills part: the still sizes and states the engine keeps between a trigger and its file.
#include "capture_stills.h"

#include "ostrel/camera_enum.h"

CaptureStills::CaptureStills() : m_pStillSize(std::make_unique<StillSize>()) {}

bool CaptureStills::FromPreview(int camera) {
    return camera == CameraRutile || camera == CameraMorvane || camera == CameraRhyolite;
}

void CaptureStills::Resolution(int camera, int* width, int* height) const {
    const bool fromRecord = FromPreview(camera);
    if (width) *width = fromRecord ? m_pStillSize->nWidth : m_nStillWidth;
    if (height) *height = fromRecord ? m_pStillSize->nHeight : m_nStillHeight;
}

void CaptureStills::ForgetGraph() {
    m_mtStill.Clear();
    m_mtPreview.Clear();
    m_nStillDurationMs = 0;
    m_nStillState = StillState::Idle;
}
