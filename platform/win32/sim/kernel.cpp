// The kernel32 calls of the simulated desktop: modules and their calls by
// name, the clock, MulDiv.
// Declared in winuser.h, which holds the whole Win32 surface; its bodies are split by area.
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/win32/desktop_state.h"
#include "platform/win32/dwmapi.h"

using namespace win32sim::detail;

namespace {

// Answers module and export lookups from two fixed tables and keeps a clock that AdvanceTickCount
// moves on. A module name is normalised, matched in the module table and turned into a made-up
// handle; GetProcAddress goes from that handle back to the name and on to the export table.
// SetExportPresent can hide an export, and the list of hidden ones is consulted first, under the
// desktop's mutex. The handles are plain numbers, compared here rather than dereferenced.
struct Module {
    const char16_t* name;  // lower case, without ".dll"
    std::uintptr_t handle;
};
constexpr Module kModules[] = {{u"kernel32", 0x7ff10000},
                               {u"user32", 0x7ff20000},
                               {u"shcore", 0x7ff30000},
                               {u"dwmapi", 0x7ff40000}};

struct Export {
    const char16_t* module;
    const char* name;
    FARPROC proc;
};

template <class F>
FARPROC AsProc(F* f) {
    // Through void (*)(), the type every function pointer may be cast to and back.
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(f));
}

// The casts in AsProc are not allowed in a constant expression, so this table can be const but not
// constexpr as kModules is.
const Export kExports[] = {
    {u"user32", "IsWindowArranged", AsProc(&IsWindowArranged)},
    {u"user32", "GetDpiForWindow", AsProc(&GetDpiForWindow)},
    {u"shcore", "GetDpiForMonitor", AsProc(&GetDpiForMonitor)},
    {u"dwmapi", "DwmGetWindowAttribute", AsProc(&DwmGetWindowAttribute)},
    {u"kernel32", "GetTickCount64", AsProc(&GetTickCount64)},
    {u"kernel32", "MulDiv", AsProc(&MulDiv)},
};

// A module name as the table has it: lower case (ASCII), without ".dll".
std::u16string Canonical(std::u16string_view name) {
    std::u16string out(name);
    for (char16_t& c : out) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    // The suffix goes after the lowering, so "User32.DLL" becomes "user32"; a name that is just
    // ".dll" keeps its four characters.
    if (out.size() > 4 && out.compare(out.size() - 4, 4, u".dll") == 0) out.resize(out.size() - 4);
    return out;
}

const Module* FindModule(LPCWSTR lpName) {
    if (lpName == nullptr) return nullptr;
    const std::u16string name = Canonical(lpName);
    for (const Module& m : kModules) {
        if (name == m.name) return &m;
    }
    return nullptr;
}

}  // namespace

HMODULE GetModuleHandleW(LPCWSTR lpModuleName) {
    const Module* p = FindModule(lpModuleName);
    return p ? reinterpret_cast<HMODULE>(p->handle) : nullptr;
}

HMODULE LoadLibraryW(LPCWSTR lpLibFileName) { return GetModuleHandleW(lpLibFileName); }

HMODULE LoadLibraryExW(LPCWSTR lpLibFileName, void* hFile, DWORD /*dwFlags*/) {
    return hFile == nullptr ? GetModuleHandleW(lpLibFileName) : nullptr;
}

// Nothing is counted or unloaded: a known handle gives TRUE however often it is freed, and it
// still works in GetProcAddress afterwards.
BOOL FreeLibrary(HMODULE hLibModule) {
    for (const Module& m : kModules) {
        if (reinterpret_cast<HMODULE>(m.handle) == hLibModule) return TRUE;
    }
    return FALSE;
}

FARPROC GetProcAddress(HMODULE hModule, const char* lpProcName) {
    if (lpProcName == nullptr) return nullptr;
    const Module* pModule = nullptr;
    for (const Module& m : kModules) {
        if (reinterpret_cast<HMODULE>(m.handle) == hModule) pModule = &m;
    }
    if (pModule == nullptr) return nullptr;
    const std::string name = lpProcName;
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    // A hidden export must look just like a missing one, so this check comes before the table is
    // searched.
    for (const auto& [module, hidden] : d.shell.hiddenExports) {
        if (module == pModule->name && hidden == name) return nullptr;
    }
    for (const Export& e : kExports) {
        // The view makes this a comparison of text; two bare pointers would be compared by
        // address.
        if (std::u16string_view(e.module) == pModule->name && name == e.name) return e.proc;
    }
    return nullptr;
}

ULONGLONG GetTickCount64() {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    return d.shell.tickCount;
}

// Multiplies in 64 bits, so the product cannot overflow, and rounds halves away from zero: 7 * 1 /
// 2 gives 4 and -7 * 1 / 2 gives -4. A zero divisor or a quotient outside int gives -1, which is
// also a possible true result.
int MulDiv(int nNumber, int nNumerator, int nDenominator) {
    if (nDenominator == 0) return -1;
    std::int64_t product = std::int64_t{nNumber} * nNumerator;
    std::int64_t divisor = nDenominator;
    // With the sign moved to the product, the rounding below has to deal with a positive divisor
    // only.
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    const std::int64_t half = divisor / 2;
    const std::int64_t q =
        product >= 0 ? (product + half) / divisor : -((-product + half) / divisor);
    return (q < INT32_MIN || q > INT32_MAX) ? -1 : static_cast<int>(q);
}

namespace win32sim {

void SetExportPresent(std::u16string_view module, std::string_view name, bool present) {
    const std::u16string canonical = Canonical(module);
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    auto& hidden = d.shell.hiddenExports;
    const auto entry = std::make_pair(canonical, std::string(name));
    // Removing the entry first keeps it from being listed twice when the same export is hidden
    // again.
    hidden.erase(std::remove(hidden.begin(), hidden.end(), entry), hidden.end());
    if (!present) hidden.push_back(entry);
}

void AdvanceTickCount(ULONGLONG ms) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    d.shell.tickCount += ms;
}

}  // namespace win32sim
