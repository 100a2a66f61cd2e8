// What only the 32-bit build can get wrong at the libraries' boundary: every ordinal export pops
// exactly its own arguments (stdcall, with the 40-byte record passed by value), measured by a
// call that pushes the bytes itself, so no compiler's view of the function type can hide a
// mismatch; and the record read back whole from a filter created after the call.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bayer_core/bayer_codes.h"
#include "test_support.h"

#if defined(_WIN64) || !defined(__i386__)
#error "abi32_tests.cpp measures i686 calls: build it in the i686 build only"
#endif

static_assert(sizeof(BayerPropPageValue) == 40, "the record the i686 callers push");

// Pushes `bytes` bytes copied from `arguments`, calls `entry`, stores what it returned in
// `*result`, and answers how many of those bytes the callee left on the stack: 0 for a stdcall
// function of exactly that many argument bytes, `bytes` for a cdecl one, anything else when the
// callee's own idea of its arguments is another size.
extern "C" int32_t ostrel_bytes_left_by_call(const void* entry, const void* arguments, uint32_t bytes,
                                             uintptr_t* result);
asm(R"(
    .text
    .globl _ostrel_bytes_left_by_call
    .def _ostrel_bytes_left_by_call; .scl 2; .type 32; .endef
_ostrel_bytes_left_by_call:
    pushl %ebp
    movl %esp, %ebp
    pushl %esi
    pushl %edi
    pushl %ebx
    movl %esp, %ebx
    movl 16(%ebp), %ecx
    subl %ecx, %esp
    movl %esp, %edi
    movl 12(%ebp), %esi
    cld
    rep movsb
    call *8(%ebp)
    movl 20(%ebp), %ecx
    movl %eax, (%ecx)
    movl %ebx, %eax
    subl %esp, %eax
    movl %ebx, %esp
    popl %ebx
    popl %edi
    popl %esi
    popl %ebp
    ret
)");

using namespace bayertest;
using namespace ostrel::bayer;

namespace {

template <typename T>
std::vector<uint8_t> BytesOf(const T& value) {
    std::vector<uint8_t> bytes(sizeof(value));
    std::memcpy(bytes.data(), &value, sizeof(value));
    return bytes;
}

struct MeasuredCall {
    int32_t bytesLeft;
    uintptr_t result;
};
MeasuredCall CallOrdinal(const wchar_t* dll, int ordinal, const std::vector<uint8_t>& arguments) {
    void* entry = DllEntry<void*>(dll, ordinal);
    EXPECT_NE(entry, nullptr);
    MeasuredCall call = {-1, 0};
    if (entry) call.bytesLeft = ostrel_bytes_left_by_call(entry, arguments.data(), static_cast<uint32_t>(arguments.size()), &call.result);
    return call;
}

void HostCallback8(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, float*) {}
void HostCallback10(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, float*) {}

float g_matrix[9] = {1.25f, 0, 0, 0, 0.75f, 0, 0, 0, 1.5f};
const BayerPropPageValue kRecord = {1, 1, 0, 1, BayerPixelOrder_GBRG, BayerInterpolation_NearestNeighbour, 8, 2, 5,
                                    g_matrix};

enum class Returns { Nothing, LibraryObject, TheCallback };
struct OrdinalCase {
    const wchar_t* dll;
    int ordinal;
    Returns returns;
};
// Every ordinal export of the four libraries with the arguments its callers push.
const OrdinalCase kOrdinals[] = {
    {L"mosaic8ds.dll", 1, Returns::LibraryObject}, {L"mosaic8ds.dll", 2, Returns::TheCallback},
    {L"mosaic8ds.dll", 3, Returns::Nothing},       {L"mosaic10ds.dll", 1, Returns::LibraryObject},
    {L"mosaic10ds.dll", 2, Returns::TheCallback},  {L"mosaic10ds.dll", 3, Returns::Nothing},
    {L"mosaic8mf.dll", 1, Returns::LibraryObject}, {L"mosaic8mf.dll", 2, Returns::Nothing},
    {L"mosaic10mf.dll", 1, Returns::Nothing},
};

class Abi32 : public ComTest {};

}  // namespace

TEST_F(Abi32, EveryOrdinalPopsExactlyItsArguments) {
    for (const OrdinalCase& c : kOrdinals) {
        SCOPED_TRACE(::testing::Message() << std::string(c.dll, c.dll + wcslen(c.dll)) << " @" << c.ordinal);
        HRESULT hr = S_OK;  // ordinal 1 writes it only when it cannot make the object
        HRESULT* hrAddress = &hr;
        const bool tenBit = wcscmp(c.dll, L"mosaic10ds.dll") == 0;
        void* callback = tenBit ? reinterpret_cast<void*>(&HostCallback10) : reinterpret_cast<void*>(&HostCallback8);
        std::vector<uint8_t> arguments;
        switch (c.returns) {
            case Returns::LibraryObject: arguments = BytesOf(hrAddress); break;
            case Returns::TheCallback: arguments = BytesOf(callback); break;
            case Returns::Nothing: arguments = BytesOf(kRecord); break;
        }
        const MeasuredCall call = CallOrdinal(c.dll, c.ordinal, arguments);
        EXPECT_EQ(call.bytesLeft, 0) << "argument bytes pushed: " << arguments.size();
        if (c.returns == Returns::LibraryObject) {
            EXPECT_EQ(hr, S_OK);
            EXPECT_NE(call.result, 0u);
            delete reinterpret_cast<BayerLibraryObject*>(call.result);
        } else if (c.returns == Returns::TheCallback) {
            EXPECT_EQ(call.result, reinterpret_cast<uintptr_t>(callback));
            CallOrdinal(c.dll, c.ordinal, BytesOf(static_cast<void*>(nullptr)));
        }
    }
}

// The record pushed byte for byte as an i686 caller lays it out arrives whole: the filters created
// afterwards start from it, matrix pointer included.
TEST_F(Abi32, PushedRecordBecomesTheDefaultsOfNewFilters) {
    struct Library {
        const wchar_t* dll;
        CLSID filter;
        bool eightBit;
    };
    for (const Library& lib : {Library{L"mosaic8ds.dll", CLSID_BayerFilter, true},
                               Library{L"mosaic10ds.dll", CLSID_10BitBayerFilter, false}}) {
        SCOPED_TRACE(lib.eightBit ? "mosaic8ds" : "mosaic10ds");
        ASSERT_EQ(CallOrdinal(lib.dll, 3, BytesOf(kRecord)).bytesLeft, 0);
        ComPtr<IBayerProcess> bayer = BayerOf(Create<IBaseFilter>(lib.filter).Get());
        ASSERT_TRUE(bayer);
        auto setting = [&](long code) {
            long value = -1, flag = -1;
            EXPECT_EQ(bayer->Get(code, &value, &flag), S_OK);
            return std::make_pair(value, flag);
        };
        EXPECT_EQ(setting(BayerProperty_Gamma), std::make_pair(8L, 1L));
        EXPECT_EQ(setting(BayerProperty_Contrast), std::make_pair(2L, 0L));
        EXPECT_EQ(setting(BayerProperty_BlackLevel), std::make_pair(5L, 1L));
        EXPECT_EQ(setting(BayerProperty_ColorCorrection).second, 1L);
        if (lib.eightBit) {
            EXPECT_EQ(setting(BayerProperty_PixelOrder).first, BayerPixelOrder_GBRG);
        }
        float* matrix = nullptr;
        ASSERT_EQ(bayer->get_ColorCorrectionMatrix(&matrix), S_OK);
        ASSERT_NE(matrix, nullptr);
        EXPECT_EQ(std::vector<float>(matrix, matrix + 9), std::vector<float>(g_matrix, g_matrix + 9));
    }
}
