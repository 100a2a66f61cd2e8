// The filter layer uses the project's COM smart pointers under its own namespace.
#pragma once

#include "ostrel/com_ptr.h"

namespace ostrel::dshow {
using ostrel::ComPtr;
using ostrel::CoTaskMemPtr;
}  // namespace ostrel::dshow
