// The pin and media-type enumerators call by call, as conformance tests check them: one row per
// call with its arguments, the exact HRESULT, the items handed out and where the enumerator
// stands afterwards. Both enumerators answer every row alike.
#include <gtest/gtest.h>

#include <vfwmsgs.h>

#include <vector>

#include "enumerators.h"
#include "ostrel_testing/com_contract.h"
#include "ostrel_testing/dshow_helpers.h"

using namespace ostrel::dshow;
using ostrel::testing::OffersInterfaces;
using ostrel::testing::RefCountKept;

namespace {

// Three pins of three filters, in a known order.
struct PinKind {
    using Enum = IEnumPins;
    using Item = IPin*;
    static REFIID Iid() { return IID_IEnumPins; }

    PinKind() {
        const ostrel::testing::OwnedMediaType type = ostrel::testing::VideoType(MEDIASUBTYPE_YUY2, 4, 2, 16);
        ostrel::testing::CPushSource* source = nullptr;
        ostrel::testing::CCapturingSink* sinks[2] = {};
        ostrel::testing::CreatePushSource(*type, {}, filters[0].Put(), &source);
        ostrel::testing::CreateCapturingSink(nullptr, filters[1].Put(), &sinks[0]);
        ostrel::testing::CreateCapturingSink(nullptr, filters[2].Put(), &sinks[1]);
        pins = {ComPtr<IPin>(source->OutputPin()), ComPtr<IPin>(sinks[0]->InputPin()), ComPtr<IPin>(sinks[1]->InputPin())};
    }
    HRESULT Make(IEnumPins** out) const { return CreatePinEnumerator(pins, out); }
    // Where a handed-out pin stands in the list; the reference it came with is released.
    int IndexOf(IPin* pin) const {
        int index = -1;
        for (size_t i = 0; i < pins.size(); ++i) {
            if (pins[i].Get() == pin) index = static_cast<int>(i);
        }
        pin->Release();
        return index;
    }

    ComPtr<IBaseFilter> filters[3];
    std::vector<ComPtr<IPin>> pins;
};

// Three video types told apart by their widths 1, 2 and 3.
struct TypeKind {
    using Enum = IEnumMediaTypes;
    using Item = AM_MEDIA_TYPE*;
    static REFIID Iid() { return IID_IEnumMediaTypes; }

    TypeKind() {
        for (LONG width = 1; width <= 3; ++width) {
            types.emplace_back(*ostrel::testing::VideoType(MEDIASUBTYPE_YUY2, width, 2, 16));
        }
    }
    HRESULT Make(IEnumMediaTypes** out) const { return CreateMediaTypeEnumerator(types, out); }
    int IndexOf(AM_MEDIA_TYPE* type) const {
        const VIDEOINFOHEADER* vih = VideoInfoOf(type);
        const int index = vih ? static_cast<int>(vih->bmiHeader.biWidth) - 1 : -1;
        DeleteTaskMemMediaType(type);
        return index;
    }

    std::vector<MediaType> types;
};

enum class Op { Next, Skip, Reset, Clone };

struct Case {
    const char* name;
    ULONG skippedBefore;  // where the enumerator stands when the call is made
    Op op;
    ULONG count;       // Next and Skip
    bool nullOut;      // Next: no array; Clone: no out pointer
    bool nullFetched;  // Next: no count of fetched items
    HRESULT hr;
    std::vector<int> fetched;  // the items Next handed out
    int next;                  // the item a Next for one gives afterwards (the clone's for Clone); -1: none
};

const Case kCases[] = {
    {"one item needs no count", 0, Op::Next, 1, false, true, S_OK, {0}, 1},
    {"more than one needs a count", 0, Op::Next, 2, false, true, E_INVALIDARG, {}, 0},
    {"no array", 0, Op::Next, 1, true, false, E_POINTER, {}, 0},
    {"none asked", 1, Op::Next, 0, false, false, S_OK, {}, 1},
    {"two of three", 0, Op::Next, 2, false, false, S_OK, {0, 1}, 2},
    {"past the end", 1, Op::Next, 5, false, false, S_FALSE, {1, 2}, -1},
    {"at the end", 3, Op::Next, 1, false, false, S_FALSE, {}, -1},
    {"skip within", 0, Op::Skip, 2, false, false, S_OK, {}, 2},
    {"skip to the end", 0, Op::Skip, 3, false, false, S_OK, {}, -1},
    {"skip past the end", 1, Op::Skip, 5, false, false, S_FALSE, {}, -1},
    {"skip at the end", 3, Op::Skip, 1, false, false, S_FALSE, {}, -1},
    {"skip none", 2, Op::Skip, 0, false, false, S_OK, {}, 2},
    {"reset", 2, Op::Reset, 0, false, false, S_OK, {}, 0},
    {"clone keeps the position", 2, Op::Clone, 0, false, false, S_OK, {}, 2},
    {"clone at the end", 3, Op::Clone, 0, false, false, S_OK, {}, -1},
    {"clone without an out pointer", 1, Op::Clone, 0, true, false, E_POINTER, {}, 1},
};

// The item a Next for one hands out now, -1 when none is left.
template <class Kind>
int NextIndex(const Kind& kind, typename Kind::Enum* e) {
    typename Kind::Item item = nullptr;
    ULONG fetched = 0;
    if (e->Next(1, &item, &fetched) != S_OK || fetched != 1) return -1;
    return kind.IndexOf(item);
}

template <class Kind>
void RunCases(const Kind& kind) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ComPtr<typename Kind::Enum> e;
        ASSERT_EQ(kind.Make(e.Put()), S_OK);
        ASSERT_EQ(e->Skip(c.skippedBefore), S_OK);
        typename Kind::Enum* after = e.Get();  // where the position is read afterwards
        ComPtr<typename Kind::Enum> clone;
        switch (c.op) {
            case Op::Next: {
                typename Kind::Item items[5] = {};
                ULONG fetched = 99;
                EXPECT_EQ(e->Next(c.count, c.nullOut ? nullptr : items, c.nullFetched ? nullptr : &fetched), c.hr);
                std::vector<int> got;
                const ULONG handed = c.nullFetched ? (c.hr == S_OK ? c.count : 0) : fetched;
                if (!c.nullFetched && FAILED(c.hr)) {
                    EXPECT_EQ(fetched, 99u) << "a refused call writes no count";
                } else {
                    for (ULONG i = 0; i < handed && i < 5; ++i) got.push_back(kind.IndexOf(items[i]));
                    EXPECT_EQ(got, c.fetched);
                }
                break;
            }
            case Op::Skip:
                EXPECT_EQ(e->Skip(c.count), c.hr);
                break;
            case Op::Reset:
                EXPECT_EQ(e->Reset(), c.hr);
                break;
            case Op::Clone:
                EXPECT_EQ(e->Clone(c.nullOut ? nullptr : clone.Put()), c.hr);
                if (clone) {
                    EXPECT_TRUE(OffersInterfaces(clone.Get(), {IID_IUnknown, Kind::Iid()}, {IID_IEnumMoniker}));
                    after = clone.Get();
                }
                break;
        }
        EXPECT_EQ(NextIndex(kind, after), c.next);
        if (clone) {
            // The clone moves on its own: the original still stands where the clone began.
            const int originalNext = NextIndex(kind, e.Get());
            EXPECT_EQ(originalNext, c.next);
        }
    }
}

}  // namespace

TEST(Enumerators, PinsCallByCall) {
    PinKind pins;
    RefCountKept kept(pins.filters[1].Get());
    RunCases(pins);
}

TEST(Enumerators, MediaTypesCallByCall) { RunCases(TypeKind()); }

TEST(Enumerators, OfferTheirOwnInterfaceOnly) {
    TypeKind types;
    ComPtr<IEnumMediaTypes> e;
    ASSERT_EQ(types.Make(e.Put()), S_OK);
    EXPECT_TRUE(OffersInterfaces(e.Get(), {IID_IUnknown, IID_IEnumMediaTypes}, {IID_IEnumPins, IID_IPin}));
    PinKind pins;
    ComPtr<IEnumPins> p;
    ASSERT_EQ(pins.Make(p.Put()), S_OK);
    EXPECT_TRUE(OffersInterfaces(p.Get(), {IID_IUnknown, IID_IEnumPins}, {IID_IEnumMediaTypes}));
    EXPECT_EQ(CreatePinEnumerator({}, nullptr), E_POINTER);
}
