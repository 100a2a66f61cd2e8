// The in-process server side of a DirectShow Bayer library: its filter's registration data and
// the page and filter creation functions of its class table.
#pragma once

#include <new>

#include "bayer_filter.h"
#include "bayer_core/platform_seams.h"

namespace ostrel::bayer {

// A filter for the class factory; every creation refreshes the library's counter frequency.
template <class Filter>
dshow::CUnknown* CreateFilter(IUnknown* outer, HRESULT*) {
    Filter* filter = new (std::nothrow) Filter(outer);
    if (filter) TicksPerMs() = PerformanceTicksPerMs();
    return filter;
}

// Pages are made without an outer unknown outside COM (ordinal 1) and with COM's inside it.
template <class Page>
dshow::CUnknown* CreatePage(IUnknown* outer, HRESULT*) {
    return new (std::nothrow) Page(outer);
}

template <class Page>
BayerLibraryObject* CreatePageOutsideCom(HRESULT* result) {
    Page* page = new (std::nothrow) Page(nullptr);
    if (!page && result) *result = E_OUTOFMEMORY;
    return page;
}

}  // namespace ostrel::bayer
