// The Halite camera's one-offs: its preset lists show a fixed entry for codes they do not know,
// and its lock boxes grey the list they lock.
#include <windows.h>

#include "preset_lists.h"
#include "resource.h"
#include "xudialogs/engine.h"
#include "xudialogs/helpers.h"

namespace xudialogs {

namespace {
constexpr int kAwbList = IDC_CBO_Vantor_Halite_AWB_PRESET_MODE;
constexpr int kAeList = IDC_CBO_Vantor_Halite_AE_MODE;
constexpr int kCloudy = 0;
constexpr int kCentreWeighted = 1;
}  // namespace

extern const FeatureBehaviour kHaliteAwbPreset = {nullptr, preset::ReflectWithFallback<kCloudy>, nullptr, nullptr};
extern const FeatureBehaviour kHaliteAeMetering = {nullptr, preset::ReflectWithFallback<kCentreWeighted>, nullptr, nullptr};
extern const FeatureBehaviour kHaliteAwbLock = {nullptr, preset::ReflectLock<kAwbList>, preset::OnLock<kAwbList>, nullptr};
extern const FeatureBehaviour kHaliteAeLock = {nullptr, preset::ReflectLock<kAeList>, preset::OnLock<kAeList>, nullptr};

void ShowIspFirmwareVersionHalite(HWND) { GetISPFirmwareVersionHalite(); }

}  // namespace xudialogs
