// IEnumPins and IEnumMediaTypes over a snapshot taken when the enumerator is made.
#pragma once

#include <strmif.h>

#include <vector>

#include "ostrel_dshow/com_ptr.h"
#include "ostrel_dshow/media_type.h"

namespace ostrel::dshow {

HRESULT CreatePinEnumerator(std::vector<ComPtr<IPin>> pins, IEnumPins** out);
HRESULT CreateMediaTypeEnumerator(std::vector<MediaType> types, IEnumMediaTypes** out);

}  // namespace ostrel::dshow
