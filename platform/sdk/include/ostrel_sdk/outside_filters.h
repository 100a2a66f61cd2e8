// Class IDs of the outside DirectShow filters the capture graphs use. They are not part of the
// suite: the engine creates them by these IDs on a customer's machine, and test prefixes register
// pass-through stand-ins under the same IDs.
#pragma once

#include <windows.h>

namespace ostrel_sdk {

// {F76AEBBB-EA47-4E20-BFBC-3D0DAEEAC64D} the RGB-IR camera's IR-separation filter
constexpr CLSID CLSID_IRSeparationFilter = {0xF76AEBBB, 0xEA47, 0x4E20, {0xBF, 0xBC, 0x3D, 0x0D, 0xAE, 0xEA, 0xC6, 0x4D}};
// {F76AEBBB-EA47-4E20-BFBC-3D0DAEEAC64B} the Garnet camera's colour filter
constexpr CLSID CLSID_GarnetColourFilter = {0xF76AEBBB, 0xEA47, 0x4E20, {0xBF, 0xBC, 0x3D, 0x0D, 0xAE, 0xEA, 0xC6, 0x4B}};
// {0BDB39EF-32CD-4B19-BCC7-9FBD41309D71} the 16-bit grey (RAW10) filter
constexpr CLSID CLSID_Gray16Raw10Filter = {0x0BDB39EF, 0x32CD, 0x4B19, {0xBC, 0xC7, 0x9F, 0xBD, 0x41, 0x30, 0x9D, 0x71}};
// {80F7E0FC-AF29-4173-8B63-FCFFD562DC57} mono12ds
constexpr CLSID CLSID_Gray12Filter = {0x80F7E0FC, 0xAF29, 0x4173, {0x8B, 0x63, 0xFC, 0xFF, 0xD5, 0x62, 0xDC, 0x57}};
// {04FE9017-F873-410E-871E-AB91661A4EF7} the general decoder filter
constexpr CLSID CLSID_FFDShowDecoder = {0x04FE9017, 0xF873, 0x410E, {0x87, 0x1E, 0xAB, 0x91, 0x66, 0x1A, 0x4E, 0xF7}};

}  // namespace ostrel_sdk
