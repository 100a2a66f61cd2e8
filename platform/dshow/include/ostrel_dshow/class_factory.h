// In-process server plumbing shared by every filter library: the table of creatable classes,
// the class factory over it, the DLL entry point and self-registration (COM server keys with
// threading model "Both", and the filter mapper from each filter's setup data).
//
// A library defines the table:
//   const ostrel::dshow::FactoryTemplate g_Templates[] = {...};
//   const int g_cTemplates = ...;
#pragma once

#include <windows.h>
#include <strmif.h>

#include "ostrel_dshow/unknown.h"

namespace ostrel::dshow {

// One pin of a filter as the filter mapper learns it.
struct PinSetup {
    const wchar_t* name;
    bool rendered;
    bool output;
    bool zero;
    bool many;
    const REGPINTYPES* types;  // (major type, subtype) pairs
    UINT typeCount;
};

struct FilterSetup {
    const CLSID* clsid;
    const wchar_t* name;
    DWORD merit;
    const PinSetup* pins;
    UINT pinCount;
};

// Merit every filter of the suite registers with.
constexpr DWORD kFilterMerit = 0x400000;

// Creates an object with one reference on its inner unknown, the creator's; hr may be set to a
// failure (the object is then released again). Returns null when memory runs out.
typedef CUnknown* (*CreateInstanceFn)(IUnknown* outer, HRESULT* hr);
typedef void (*InitRoutineFn)(BOOL loading, const CLSID* clsid);

struct FactoryTemplate {
    const wchar_t* name;
    const CLSID* clsid;
    CreateInstanceFn create;
    InitRoutineFn init;       // may be null
    const FilterSetup* setup;  // null for classes that are not filters (property pages)
};

// DllMain's work: remembers the module handle and runs the templates' init routines.
BOOL DllEntryPoint(HINSTANCE instance, DWORD reason, LPVOID reserved);
// DllGetClassObject: a class factory (a live object of the module until released) for a class
// of the table. DllCanUnloadNow answers from the module's count (ostrel::ModuleCount).
HRESULT GetClassObjectFromTable(REFCLSID clsid, REFIID riid, void** ppv);
// Registers (TRUE) or unregisters (FALSE) every class of the table. Unregistering what is not
// registered succeeds, so both directions can be repeated.
HRESULT RegisterServers(BOOL doRegister);

}  // namespace ostrel::dshow

extern const ostrel::dshow::FactoryTemplate g_Templates[];
extern const int g_cTemplates;
