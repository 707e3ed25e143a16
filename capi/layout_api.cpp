// The C interface's layouts and their settings files (capi/layoutkeep.h).
#include <memory>
#include <vector>

#include "capi/call_guard.h"
#include "capi/file_outcome.h"
#include "capi/layout_handle.h"
#include "capi/layoutkeep.h"

using namespace Lkp::capi;

namespace {

template <class Char>
lkp_status Read(const char* pszFunction, lkp_layout* layout, const Char* path,
                lkp_file_result* result) {
    return Call(pszFunction, [&] {
        Layout& l = NeedLayout(layout);
        CheckResult(result);
        const std::filesystem::path file = NeedPath(path);
        return ReportRead(l.Handler().ReadSettingsFileResult(file), file, result);
    });
}

template <class Char>
lkp_status Open(const char* pszFunction, const Char* path, lkp_file_result* result,
                lkp_layout** layout) {
    return Call(pszFunction, [&] {
        Need(layout, "layout");
        *layout = nullptr;
        CheckResult(result);
        const std::filesystem::path file = NeedPath(path);
        auto pLayout = std::make_unique<Layout>();
        HandleTable::Instance().Add(pLayout.get());
        const lkp_status status =
            ReportRead(pLayout->Handler().ReadSettingsFileResult(file), file, result);
        *layout = AsHandle<lkp_layout>(*pLayout.release());
        return status;
    });
}

template <class Char>
lkp_status Save(const char* pszFunction, lkp_layout* layout, const Char* path, uint32_t flags,
                lkp_file_result* result) {
    return Call(pszFunction, [&] {
        Layout& l = NeedLayout(layout);
        CheckResult(result);
        NeedFlags(flags, LKP_SAVE_MERGE, "flags");
        const std::filesystem::path file = NeedPath(path);
        KCLkpLayoutkeepHandler& handler = l.Handler();
        handler.SetMergeOnWrite((flags & LKP_SAVE_MERGE) != 0);
        const Gen::FileResult written = handler.WriteSettingsFileResult(file);
        handler.SetMergeOnWrite(false);
        return ReportWrite(written, file, result);
    });
}

}  // namespace

extern "C" {

lkp_status lkp_layout_create(lkp_layout** layout) {
    return Call("lkp_layout_create", [&] {
        Need(layout, "layout");
        *layout = nullptr;
        auto pLayout = std::make_unique<Layout>();
        HandleTable::Instance().Add(pLayout.get());
        *layout = AsHandle<lkp_layout>(*pLayout.release());
        return LKP_OK;
    });
}

lkp_status lkp_layout_close(lkp_layout* layout) {
    return Call("lkp_layout_close", [&] {
        delete &NeedLayout(layout);
        return LKP_OK;
    });
}

lkp_status lkp_layout_read(lkp_layout* layout, const lkp_char16* path, lkp_file_result* result) {
    return Read("lkp_layout_read", layout, path, result);
}

lkp_status lkp_layout_read_utf8(lkp_layout* layout, const char* path, lkp_file_result* result) {
    return Read("lkp_layout_read_utf8", layout, path, result);
}

lkp_status lkp_layout_open(const lkp_char16* path, lkp_file_result* result, lkp_layout** layout) {
    return Open("lkp_layout_open", path, result, layout);
}

lkp_status lkp_layout_open_utf8(const char* path, lkp_file_result* result, lkp_layout** layout) {
    return Open("lkp_layout_open_utf8", path, result, layout);
}

lkp_status lkp_layout_save(lkp_layout* layout, const lkp_char16* path, uint32_t flags,
                           lkp_file_result* result) {
    return Save("lkp_layout_save", layout, path, flags, result);
}

lkp_status lkp_layout_save_utf8(lkp_layout* layout, const char* path, uint32_t flags,
                                lkp_file_result* result) {
    return Save("lkp_layout_save_utf8", layout, path, flags, result);
}

}  // extern "C"
