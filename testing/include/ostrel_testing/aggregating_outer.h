// A minimal aggregating object for the tests of aggregatable COM objects: its own IUnknown, every
// other interface from the inner object. Made with MakeComObject; RefCount() reads its count.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include "ostrel/com_object.h"

namespace ostrel::testing {

class AggregatingOuter final : public ComObject<IUnknown> {
public:
    IUnknown* inner = nullptr;  // the inner object's non-delegating IUnknown

protected:
    HRESULT QueryOtherInterface(REFIID riid, void** ppv) override {
        return inner ? inner->QueryInterface(riid, ppv) : ComObject::QueryOtherInterface(riid, ppv);
    }
};

}  // namespace ostrel::testing
