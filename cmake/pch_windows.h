// The system headers that nearly every Windows source of the tree parses, compiled once into the
// precompiled headers of cmake/Ostrel.cmake.
#pragma once
// dshow.h would bring in strsafe.h, which bans wsprintfW and its kin in every source, also in those
// that never include it; sources that use strsafe.h include it themselves.
#define NO_DSHOW_STRSAFE
#include <windows.h>
#include <dshow.h>
