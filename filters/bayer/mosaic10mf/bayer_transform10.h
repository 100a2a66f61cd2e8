// mosaic10mf: the RGB-IR Bayer transform ("Y16 " or YUY2 in, YUY2 out, at most 4095 x 4095).
#pragma once

#include "bayer_core/image_processing16.h"
#include "bayer_transform.h"

namespace ostrel::bayer {

class Cmosaic10mf final : public CBayerTransformBase {
public:
    Cmosaic10mf();

protected:
    HRESULT CheckInputType(IMFMediaType* type) override;
    HRESULT Convert(const BYTE* input, BYTE* output, LONG pitch) override;
    UINT32 InputBytesPerSample() const override { return 2; }

private:
    std::mutex m_lock;
    bayer16::CImageProcessing m_core;
};

}  // namespace ostrel::bayer
