// mosaic8mf: the 8-bit Bayer transform ("BY8 " or YUY2 in, YUY2 out).
#pragma once

#include "bayer_core/image_processing8.h"
#include "bayer_transform.h"

namespace ostrel::bayer {

class Cmosaic8mf final : public CBayerTransformBase {
public:
    Cmosaic8mf();

protected:
    HRESULT CheckInputType(IMFMediaType* type) override;
    void OnInputTypeSet() override;
    HRESULT Convert(const BYTE* input, BYTE* output, LONG pitch) override;
    UINT32 InputBytesPerSample() const override { return 1; }

private:
    bayer8::CImageProcessing m_core;
};

}  // namespace ostrel::bayer
