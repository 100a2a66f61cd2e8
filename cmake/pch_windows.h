// The system headers that nearly every Windows source of the tree parses, compiled once into the
// precompiled headers of cmake/Ostrel.cmake.
#pragma once
#include <windows.h>
#include <dshow.h>
