// The camera type of a device: the slot of its product ID in the product-ID table (slots 26 and
// 31 fold onto the Rutile family, 23). Every per-model decision of the suite reads it.
#pragma once

#include <cstdint>

enum CameraEnum : int32_t {
    CameraNone = -1,  // not one of the maker's cameras
    CameraTopaz = 0,
    CameraSensorSetting = 1,
    CameraAzuriteMH = 2,
    CameraAzuriteCH = 3,  // 8-bit Bayer
    CameraBarite = 4,
    CameraOlivine = 5,
    CameraPeridot = 6,
    CameraGalena = 7,
    CameraNephrite = 8,  // 10-bit RGB-IR
    CameraMirel = 9,     // stereo
    CameraAgate = 10,
    CameraXenotime = 11,
    CameraKyanite = 12,
    CameraBeryl = 13,
    CameraJasper = 14,
    CameraIolite = 15,
    CameraUnakite = 16,
    CameraDovran = 17,
    CameraSodalite = 18,
    CameraTourmaline = 19,
    CameraQuartzite = 20,
    CameraMagnetite = 21,  // the frame-storage camera
    CameraStereo2 = 22,
    CameraRutile = 23,  // H.264 family
    CameraLazurite = 24,
    CameraZircon = 25,
    CameraRhodonite = 27,
    CameraDolomite = 28,
    CameraRealgar = 29,
    CameraJadeite = 30,
    CameraEpidote = 32,
    CameraBasalt = 33,
    CameraVariscite = 34,
    CameraMarcasite = 35,
    CameraCinnabar = 36,
    CameraMorvane = 37,  // HDMI bridge
    CameraHematite = 38,
    CameraHalite = 39,
    CameraPrehnite = 40,
    CameraDiopside = 41,
    CameraOrpiment = 42,
    CameraEnstatite = 43,
    CameraRhyolite = 44,  // two-stream camera
    CameraFluorite = 45,
    CameraBarcode = 46,
    CameraAndesite = 47,
    CameraGarnet = 48,    // RGB-IR
    CameraWulfenite = 49, // RGB-IR
    CameraSpinel = 50,
};
