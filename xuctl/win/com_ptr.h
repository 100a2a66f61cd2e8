// xuctl uses the project's COM smart pointer.
#pragma once

#include "ostrel/com_ptr.h"

namespace xuctl {
using ostrel::ComPtr;
}  // namespace xuctl
