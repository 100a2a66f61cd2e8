/*
 * Answers format questions for filters with a single output format and picks their output size
 * from a mode table the derived class passes in.
 */
#include "ostrel_aux/rgbir_filter_base.h"

namespace ostrel::aux {

CRgbIrFilterBase::CRgbIrFilterBase(const wchar_t* name, IUnknown* outer, REFCLSID clsid, const wchar_t* tracePrefix,
                                   const OutputFormat& output)
    : CVideoTransformSkeleton(name, outer, clsid, tracePrefix), m_output(output) {}

HRESULT CRgbIrFilterBase::CheckInputType(const MediaType* mt) {
    return CheckVideoInput(mt, mt->majortype == MEDIATYPE_Video || mt->subtype == ostrel_sdk::MEDIASUBTYPE_Y16, 16, 16, 1);
}

bool CRgbIrFilterBase::AcceptsSubtypePair(const GUID& in, const GUID& out) const {
    return in == ostrel_sdk::MEDIASUBTYPE_Y16 || out == m_output.subtype;
}

bool CRgbIrFilterBase::OutputFormatAt(int position, OutputFormat* format) const {
    // Any position but 0 ends the list and leaves *format alone.
    if (position != 0) return false;
    *format = m_output;
    return true;
}

// Copies size and line count together from the matching row. No match, or a count of 0, keeps the
// previous values, which are 0 before the first match.
void CRgbIrFilterBase::SelectMode(const RgbIrMode* modes, size_t count, int width, int height) {
    for (size_t i = 0; i < count; ++i) {
        if (modes[i].cameraWidth == width && modes[i].cameraHeight == height) {
            m_outWidth = modes[i].outWidth;
            m_outHeight = modes[i].outHeight;
            m_lineCount = modes[i].lines;
        }
    }
}

}  // namespace ostrel::aux
