// String constants shared by the library, per character type.
//
//   using Defs = KCGenStringDefinesTraits<char16_t>;
//   std::u16string strKey = Defs::ms_strBackSlash + u"Workspace";
#pragma once

#include <string>

#include "../export.h"
#include "../wintypes.h"

template <class C>
struct KCGenStringDefinesTraits;

// A string constant made by the compiler, so that nothing is built when the
// library loads, where the compiler can (GCC 12 with its libstdc++; clang 14
// cannot evaluate libstdc++'s strings at compile time).
#if defined(__GNUC__) && !defined(__clang__) && defined(__cpp_lib_constexpr_string)
#define LKP_CONSTINIT_STRING constinit
#else
#define LKP_CONSTINIT_STRING
#endif

// Exported, so the library and its applications share one object per constant.
template <>
struct LKP_API KCGenStringDefinesTraits<char16_t> {
    static LKP_CONSTINIT_STRING inline const std::u16string ms_strEmpty{};
    static LKP_CONSTINIT_STRING inline const std::u16string ms_strBackSlash{u"\\"};
    static LKP_CONSTINIT_STRING inline const std::u16string ms_strx{u"x"};
    static constexpr const char16_t* ms_szEmpty = u"";
    static constexpr const char16_t* ms_szOne = u"1";
};

#if defined(_WIN32)
// WCHAR is wchar_t on Windows, a UTF-16 unit like char16_t: the same constants.
template <>
struct KCGenStringDefinesTraits<wchar_t> : KCGenStringDefinesTraits<char16_t> {};
#endif
