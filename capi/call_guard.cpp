#include "capi/call_guard.h"

#include <cstdint>
#include <deque>
#include <utility>

#include "platform/gen/utf.h"
#include "platform/wintypes.h"

namespace Lkp::capi {

namespace {

struct ThreadTexts {
    std::string strPending;  // a body's text, until the call ends
    std::string strError8;
    std::u16string strError16;
    std::deque<std::u16string> dqOut16;
    std::deque<std::string> dqOut8;
    // What lkp_last_error hands out: the texts above, or the fallback below
    // when keeping them failed.
    const char* pszError8 = "";
    const lkp_char16* pszError16 = nullptr;
};

thread_local ThreadTexts tlsTexts;

const lkp_char16* EmptyText16() {
    static const char16_t empty[] = u"";
    return LkpAsWide(empty);
}

void SetError(const char* pszFunction, const char* pszText) noexcept {
    ThreadTexts& texts = tlsTexts;
    try {
        texts.strError8.assign(pszFunction);
        texts.strError8.append(": ");
        texts.strError8.append(pszText);
        texts.strError16 = Gen::Utf8ToUtf16(texts.strError8);
        texts.pszError8 = texts.strError8.c_str();
        texts.pszError16 = LkpAsWide(texts.strError16.c_str());
    } catch (...) {
        static const char16_t fallback16[] = u"out of memory";
        texts.pszError8 = "out of memory";
        texts.pszError16 = LkpAsWide(fallback16);
    }
}

}  // namespace

void Fail(lkp_status status, std::string text) { throw Failure{status, std::move(text)}; }

lkp_status Report(lkp_status status, std::string text) {
    tlsTexts.strPending = std::move(text);
    return status;
}

namespace detail {

void BeginCall() {
    ThreadTexts& texts = tlsTexts;
    texts.strPending.clear();
    texts.strError8.clear();
    texts.strError16.clear();
    texts.pszError8 = "";
    texts.pszError16 = nullptr;
    texts.dqOut16.clear();
    texts.dqOut8.clear();
}

void EndCall(const char* pszFunction, lkp_status status) {
    if (status == LKP_OK) {
        return;
    }
    ThreadTexts& texts = tlsTexts;
    SetError(pszFunction,
             texts.strPending.empty() ? lkp_status_text(status) : texts.strPending.c_str());
}

lkp_status Caught(const char* pszFunction, lkp_status status, const char* pszText) noexcept {
    SetError(pszFunction, pszText);
    return status;
}

}  // namespace detail

const lkp_char16* LastError() {
    const lkp_char16* psz = tlsTexts.pszError16;
    return psz != nullptr ? psz : EmptyText16();
}

const char* LastErrorUtf8() { return tlsTexts.pszError8; }

const lkp_char16* HandOut(std::u16string text) {
    tlsTexts.dqOut16.push_back(std::move(text));
    return LkpAsWide(tlsTexts.dqOut16.back().c_str());
}

const char* HandOut(std::string text) {
    tlsTexts.dqOut8.push_back(std::move(text));
    return tlsTexts.dqOut8.back().c_str();
}

std::u16string NeedText(const lkp_char16* psz, const char* what) {
    return std::u16string(LkpAsUtf16(&Need(psz, what)));
}

std::u16string NeedText(const char* psz, const char* what) {
    return Gen::Utf8ToUtf16(&Need(psz, what));
}

// A path from the caller's UTF-16 units: on Windows the path's own wide
// units, elsewhere converted to the system's UTF-8 (the path's constructor
// chooses by the unit's type); units that do not convert are refused.
std::filesystem::path NeedPath(const lkp_char16* psz) {
    Need(psz, "path");
    if (*psz == 0) {
        Fail(LKP_ERR_RANGE, "the path is empty");
    }
    try {
        return std::filesystem::path(psz);
    } catch (const std::exception&) {
        Fail(LKP_ERR_RANGE, "the path is not valid UTF-16");
    }
}

std::filesystem::path NeedPath(const char* psz) {
    Need(psz, "path");
    if (*psz == 0) {
        Fail(LKP_ERR_RANGE, "the path is empty");
    }
    try {
        const std::string_view bytes(psz);
        return std::filesystem::path(std::u8string(bytes.begin(), bytes.end()));
    } catch (const std::exception&) {
        Fail(LKP_ERR_RANGE, "the path is not valid UTF-8");
    }
}

void NeedFlags(std::uint32_t flags, std::uint32_t known, const char* what) {
    if ((flags & ~known) != 0) {
        Fail(LKP_ERR_RANGE,
             std::string(what) + " has unknown bits " + std::to_string(flags & ~known));
    }
}

std::string Quoted(std::u16string_view text) { return '"' + Gen::Utf16ToUtf8(text) + '"'; }

}  // namespace Lkp::capi
