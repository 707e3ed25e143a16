// String constants shared by the library, per character type.
//
//   using Defs = KCGenStringDefinesTraits<WCHAR>;
//   std::u16string strKey = Defs::ms_strBackSlash + u"Workspace";
#pragma once

#include <string>

#include "../export.h"
#include "../wintypes.h"

template <class C>
struct KCGenStringDefinesTraits;

// Exported, so the library and its applications share one object per constant.
template <>
struct LKP_API KCGenStringDefinesTraits<WCHAR> {
    static inline const std::u16string ms_strEmpty{};
    static inline const std::u16string ms_strBackSlash{u"\\"};
    static inline const std::u16string ms_strx{u"x"};
    static constexpr const WCHAR* ms_szEmpty = u"";
    static constexpr const WCHAR* ms_szOne = u"1";
};
