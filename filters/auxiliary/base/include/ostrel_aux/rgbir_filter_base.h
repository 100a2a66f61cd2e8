// What the two RGB-IR line filters (irviewds, rgbviewds) share: a 16-bit grey input, one output
// subtype, and an output size chosen from the camera's capture size by a table of modes.
#pragma once

#include <cstddef>

#include "ostrel_aux/filter_base.h"

namespace ostrel::aux {

struct RgbIrMode {
    int cameraWidth, cameraHeight;
    int outWidth, outHeight;
    int lines;  // output lines of the packed 10-bit modes
};

class CRgbIrFilterBase : public CVideoTransformSkeleton {
public:
    CRgbIrFilterBase(const wchar_t* name, IUnknown* outer, REFCLSID clsid, const wchar_t* tracePrefix,
                     const OutputFormat& output);

    HRESULT CheckInputType(const MediaType* mt) override;
    int OutputWidth() const { return m_outWidth; }
    int OutputHeight() const { return m_outHeight; }
    int LineCount() const { return m_lineCount; }

protected:
    bool AcceptsSubtypePair(const GUID& in, const GUID& out) const override;
    bool OutputFormatAt(int position, OutputFormat* format) const override;
    // Takes the mode of this capture size from the table; another size changes nothing.
    void SelectMode(const RgbIrMode* modes, size_t count, int width, int height);

    int m_outWidth = 0;
    int m_outHeight = 0;
    int m_lineCount = 0;

private:
    OutputFormat m_output;
};

}  // namespace ostrel::aux
