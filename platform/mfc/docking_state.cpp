#include "platform/mfc/docking_state.h"

#include <memory>

#include "platform/mfc/archive.h"
#include "platform/mfc/csettings_store_sp.h"

namespace {

std::u16string PanePath(LPCWSTR profilePath, UINT id) {
    std::u16string path(LkpAsUtf16(profilePath));
    if (!path.empty() && path.back() == u'\\') {
        path.pop_back();
    }
    path += u"\\Pane-";
    for (char c : std::to_string(id)) {
        path.push_back(static_cast<char16_t>(c));
    }
    return path;
}

BOOL SavePane(LPCWSTR profilePath, const DockingPane& pane) {
    CSettingsStoreSP regSP;
    CSettingsStore& reg = regSP.Create(FALSE, FALSE);
    const std::u16string path = PanePath(profilePath, pane.id);
    if (!reg.CreateKey(LkpAsWide(path.c_str()))) {
        return FALSE;
    }
    return reg.Write(TEXT("Rect"), pane.rect) &&
           reg.Write(TEXT("Title"), LkpAsWide(pane.title.c_str())) &&
           reg.Write(TEXT("Docked"), pane.docked ? 1 : 0);
}

BOOL LoadPane(LPCWSTR profilePath, DockingPane* pane) {
    CSettingsStoreSP regSP;
    CSettingsStore& reg = regSP.Create(FALSE, TRUE);
    const std::u16string path = PanePath(profilePath, pane->id);
    CString title;
    int docked = 0;
    if (!reg.Open(LkpAsWide(path.c_str())) || !reg.Read(TEXT("Rect"), pane->rect) ||
        !reg.Read(TEXT("Title"), title) || !reg.Read(TEXT("Docked"), docked)) {
        return FALSE;
    }
    pane->title = title.Str();
    pane->docked = docked != 0;
    return TRUE;
}

}  // namespace

BOOL SaveDockingState(LPCWSTR profilePath, const DockingLayout& layout) {
    if (profilePath == nullptr || *profilePath == u'\0') {
        return FALSE;
    }
    {
        std::vector<BYTE> blob;
        {
            CArchive ar(blob, CArchive::store);
            ar << static_cast<DWORD>(layout.panes.size());
            for (const DockingPane& pane : layout.panes) {
                ar << static_cast<DWORD>(pane.id) << static_cast<BYTE>(pane.docked ? 1 : 0);
            }
        }
        CSettingsStoreSP regSP;
        CSettingsStore& reg = regSP.Create(FALSE, FALSE);
        if (!reg.CreateKey(profilePath) ||
            !reg.Write(TEXT("PaneCount"), static_cast<DWORD>(layout.panes.size())) ||
            !reg.Write(TEXT("DockingPaneAndPaneDividers"), blob.data(),
                       static_cast<UINT>(blob.size()))) {
            return FALSE;
        }
    }
    for (const DockingPane& pane : layout.panes) {
        if (!SavePane(profilePath, pane)) {
            return FALSE;
        }
    }
    return TRUE;
}

BOOL LoadDockingState(LPCWSTR profilePath, DockingLayout* layout) {
    if (profilePath == nullptr || *profilePath == u'\0' || layout == nullptr) {
        return FALSE;
    }
    DockingLayout loaded;
    {
        CSettingsStoreSP regSP;
        CSettingsStore& reg = regSP.Create(FALSE, TRUE);
        DWORD count = 0;
        BYTE* pData = nullptr;
        UINT nBytes = 0;
        if (!reg.Open(profilePath) || !reg.Read(TEXT("PaneCount"), count) ||
            !reg.Read(TEXT("DockingPaneAndPaneDividers"), &pData, &nBytes)) {
            return FALSE;
        }
        const std::unique_ptr<BYTE[]> owner(pData);
        std::vector<BYTE> blob(pData, pData + nBytes);
        try {
            CArchive ar(blob, CArchive::load);
            DWORD stored = 0;
            ar >> stored;
            if (stored != count) {
                return FALSE;
            }
            for (DWORD i = 0; i < count; ++i) {
                DockingPane pane;
                DWORD id = 0;
                BYTE docked = 0;
                ar >> id >> docked;
                pane.id = id;
                loaded.panes.push_back(pane);
            }
        } catch (const CArchiveException&) {
            return FALSE;
        }
    }
    for (DockingPane& pane : loaded.panes) {
        if (!LoadPane(profilePath, &pane)) {
            return FALSE;
        }
    }
    *layout = std::move(loaded);
    return TRUE;
}
