// The C interface's statuses, error texts, versions and window ids
// (capi/layoutkeep.h).
#include <string>

#include "capi/call_guard.h"
#include "capi/layoutkeep.h"
#include "core/base_wnd_settings.h"

using namespace Lkp::capi;

namespace {

// "0.1.0", from the header's numbers, which the build checks against the
// project's version.
#define LKP_TEXT_OF(x) #x
#define LKP_VERSION_TEXT_OF(a, b, c) LKP_TEXT_OF(a) "." LKP_TEXT_OF(b) "." LKP_TEXT_OF(c)
constexpr const char* kVersionText =
    LKP_VERSION_TEXT_OF(LKP_VERSION_MAJOR, LKP_VERSION_MINOR, LKP_VERSION_PATCH);
#undef LKP_VERSION_TEXT_OF
#undef LKP_TEXT_OF

template <class Char>
lkp_status Hash(const char* pszFunction, const Char* name, const uint32_t* pIndex, int32_t* id) {
    return Call(pszFunction, [&] {
        int32_t& out = Need(id, "id");
        const std::u16string text = NeedText(name, "name");
        const ULONG ulHash = pIndex != nullptr ? KCLkpBaseWndSettings::HashID(text, *pIndex)
                                               : KCLkpBaseWndSettings::HashID(text);
        out = static_cast<int32_t>(ulHash);
        return LKP_OK;
    });
}

}  // namespace

extern "C" {

const char* lkp_status_text(lkp_status status) {
    switch (status) {
        case LKP_OK:
            return "ok";
        case LKP_ERR_NULL:
            return "null argument";
        case LKP_ERR_RANGE:
            return "argument out of range";
        case LKP_ERR_HANDLE:
            return "not an open handle";
        case LKP_ERR_THREAD:
            return "wrong thread";
        case LKP_ERR_NOT_WINDOW:
            return "not a window";
        case LKP_ERR_TRACKED:
            return "tracked already";
        case LKP_ERR_NOT_FOUND:
            return "not found";
        case LKP_ERR_WRONG_KIND:
            return "of another kind";
        case LKP_ERR_DAMAGED:
            return "damaged file, read in part";
        case LKP_ERR_FILE:
            return "file not read or not written";
        case LKP_ERR_BUSY:
            return "a store file is open already";
        case LKP_ERR_SPACE:
            return "buffer too small";
        case LKP_ERR_NO_MEMORY:
            return "out of memory";
        case LKP_ERR_INTERNAL:
            return "internal error";
    }
    return "unknown status";
}

const lkp_char16* lkp_last_error(void) { return LastError(); }

const char* lkp_last_error_utf8(void) { return LastErrorUtf8(); }

uint32_t lkp_version(void) { return LKP_VERSION_NUMBER; }

const char* lkp_version_text(void) { return kVersionText; }

lkp_status lkp_hash_id(const lkp_char16* name, int32_t* id) {
    return Hash("lkp_hash_id", name, nullptr, id);
}

lkp_status lkp_hash_id_utf8(const char* name, int32_t* id) {
    return Hash("lkp_hash_id_utf8", name, nullptr, id);
}

lkp_status lkp_hash_id_indexed(const lkp_char16* name, uint32_t index, int32_t* id) {
    return Hash("lkp_hash_id_indexed", name, &index, id);
}

lkp_status lkp_hash_id_indexed_utf8(const char* name, uint32_t index, int32_t* id) {
    return Hash("lkp_hash_id_indexed_utf8", name, &index, id);
}

lkp_status lkp_default_id(uint32_t group, uint32_t index, int32_t* id) {
    return Call("lkp_default_id", [&] {
        const uint32_t value = (group + 660U) * 100U + index;
        Need(id, "id") = static_cast<int32_t>(value);
        return LKP_OK;
    });
}

}  // extern "C"
