#include "ostrel_dshow/unknown.h"

namespace ostrel::dshow {

namespace {
HINSTANCE g_hInstance = nullptr;
}  // namespace

HINSTANCE ModuleInstance() { return g_hInstance; }
void SetModuleInstance(HINSTANCE instance) { g_hInstance = instance; }

}  // namespace ostrel::dshow
