// Adapters that bind a camera export of any argument types to the engine's value signatures, so a
// dialog's table names the export itself:
//   {Pattern::RadioChoice, L"SetSceneModeAgate", L"GetSceneModeAgate",
//    AdaptSet<SetSceneModeAgate>, AdaptGet<GetSceneModeAgate>, ...}
// AdaptSet passes in[0], in[1] ... converted to the export's parameter types (a restore export
// takes none). AdaptGet passes the address of one zeroed value per parameter (each parameter is a
// pointer) and copies the values out as 32-bit numbers. Portable: no Windows header.
#pragma once

#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

namespace xudialogs {

namespace adapt_detail {

template <typename F>
struct Signature;
template <typename R, typename... A>
struct Signature<R (*)(A...)> {
    using Result = R;
    using Args = std::tuple<A...>;
    static constexpr size_t kCount = sizeof...(A);
};

template <auto Fn, typename... A, size_t... I>
int CallSet(const uint32_t* in, std::tuple<A...>*, std::index_sequence<I...>) {
    return static_cast<int>(Fn(static_cast<A>(in[I])...));
}

template <auto Fn, typename... A, size_t... I>
int CallGet(uint32_t* out, std::tuple<A...>*, std::index_sequence<I...>) {
    static_assert((std::is_pointer_v<A> && ...), "every parameter of a Get export is an output pointer");
    std::tuple<std::remove_pointer_t<A>...> values{};
    const int result = static_cast<int>(Fn(&std::get<I>(values)...));
    ((out[I] = static_cast<uint32_t>(std::get<I>(values))), ...);
    return result;
}

}  // namespace adapt_detail

template <auto Fn>
int AdaptSet(const uint32_t* in) {
    using S = adapt_detail::Signature<decltype(Fn)>;
    static_assert(S::kCount <= 4, "at most four values");
    return adapt_detail::CallSet<Fn>(in, static_cast<typename S::Args*>(nullptr), std::make_index_sequence<S::kCount>{});
}

template <auto Fn>
int AdaptGet(uint32_t* out) {
    using S = adapt_detail::Signature<decltype(Fn)>;
    static_assert(S::kCount <= 4, "at most four values");
    return adapt_detail::CallGet<Fn>(out, static_cast<typename S::Args*>(nullptr), std::make_index_sequence<S::kCount>{});
}

}  // namespace xudialogs
