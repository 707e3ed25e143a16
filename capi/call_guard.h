// How every function of the C interface runs: its body inside Call, which
// empties the calling thread's error text, turns a Failure, a failed
// allocation or any other exception into a status and a text, and lets
// nothing through to the caller.
//
//   lkp_status lkp_thing(lkp_layout* layout) {
//       return Call("lkp_thing", [&] { Layout& l = NeedLayout(layout); ...; return LKP_OK; });
//   }
//
// The error text and the texts handed out to the caller live per thread and
// stay valid until the next call on that thread.
#pragma once

#include <cstddef>
#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>

#include "capi/layoutkeep.h"

namespace Lkp::capi {

// A refusal or a failure found inside a body; Call returns its status and
// keeps its text (English, UTF-8, no trailing period).
struct Failure {
    lkp_status status;
    std::string text;
};
[[noreturn]] void Fail(lkp_status status, std::string text);

// For a body that returns a status other than LKP_OK with its outputs set (a
// file read in part): keeps the text and gives the status back.
lkp_status Report(lkp_status status, std::string text);

namespace detail {
void BeginCall();
void EndCall(const char* pszFunction, lkp_status status);
lkp_status Caught(const char* pszFunction, lkp_status status, const char* pszText) noexcept;
}  // namespace detail

template <class Body>
lkp_status Call(const char* pszFunction, Body&& body) noexcept {
    try {
        detail::BeginCall();
        const lkp_status status = body();
        detail::EndCall(pszFunction, status);
        return status;
    } catch (const Failure& failure) {
        return detail::Caught(pszFunction, failure.status, failure.text.c_str());
    } catch (const std::bad_alloc&) {
        return detail::Caught(pszFunction, LKP_ERR_NO_MEMORY, "out of memory");
    } catch (const std::exception& e) {
        return detail::Caught(pszFunction, LKP_ERR_INTERNAL, e.what());
    } catch (...) {
        return detail::Caught(pszFunction, LKP_ERR_INTERNAL, "an unexpected failure");
    }
}

// The calling thread's error text, never null.
const lkp_char16* LastError();
const char* LastErrorUtf8();

// Texts handed out to the caller, kept until the next call on this thread.
const lkp_char16* HandOut(std::u16string text);
const char* HandOut(std::string text);

// Arguments. Each refuses (Fail) what it cannot take; `what` names the
// argument in the text ("path").
template <class T>
T& Need(T* p, const char* what) {
    if (p == nullptr) {
        Fail(LKP_ERR_NULL, std::string(what) + " is null");
    }
    return *p;
}
// A structure that carries its size: not null, and at least as large as its
// first version (each structure is still in its first version).
template <class T>
T& NeedSized(T* p, const char* what) {
    T& value = Need(p, what);
    if (value.size < sizeof(T)) {
        Fail(LKP_ERR_RANGE, std::string(what) + "->size is " + std::to_string(value.size) +
                                ", less than sizeof (" + std::to_string(sizeof(T)) + ")");
    }
    return value;
}
std::u16string NeedText(const lkp_char16* psz, const char* what);
std::u16string NeedText(const char* psz, const char* what);
std::filesystem::path NeedPath(const lkp_char16* psz);
std::filesystem::path NeedPath(const char* psz);
// Flags within `known`.
void NeedFlags(std::uint32_t flags, std::uint32_t known, const char* what);

// A name as the caller's UTF-16 text, for the error texts ("\"Main\"").
std::string Quoted(std::u16string_view text);

}  // namespace Lkp::capi
