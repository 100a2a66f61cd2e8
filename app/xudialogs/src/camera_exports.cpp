#include "xudialogs/camera_exports.h"

namespace xudialogs {

namespace {
const SharedCameraExports g_empty;
const SharedCameraExports* g_exports = &g_empty;
}  // namespace

const SharedCameraExports& CameraExports() { return *g_exports; }
void SetCameraExports(const SharedCameraExports* exports) { g_exports = exports ? exports : &g_empty; }

}  // namespace xudialogs
