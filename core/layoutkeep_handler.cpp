#include "core/layoutkeep_handler.h"

#include <iterator>

#include "core/base_wnd_settings.h"
#include "store/settings_store.h"

KCLkpLayoutkeepHandler::KCLkpLayoutkeepHandler() : KCHookCbtClient(false) {}

KCLkpLayoutkeepHandler::~KCLkpLayoutkeepHandler() {
    // The objects belong to the application: forget them, save nothing.
    m_index.Clear();
    m_ancestry.Clear();
    m_lstRegistered.clear();
}

void KCLkpLayoutkeepHandler::RegisterWindow(KCLkpBaseWndSettings* pSettings) {
    // A null entry would be saved through by Remove(nullptr); it is refused
    // here so that every entry of the list is an object.
    if (pSettings != nullptr) {
        m_lstRegistered.push_back(pSettings);
        try {
            m_index.Add(std::prev(m_lstRegistered.end()));
        } catch (...) {
            m_lstRegistered.pop_back();  // the list stays as it was
            throw;
        }
        // An object bound to a window that exists already hears of no
        // creation: its place below other windows is taken now.
        const HWND hWnd = pSettings->GetHandle();
        if (hWnd != nullptr && IsWindow(hWnd) != FALSE) {
            const DWORD dwStyle = static_cast<DWORD>(GetWindowLongW(hWnd, GWL_STYLE));
            m_ancestry.Record(
                pSettings, (dwStyle & WS_CHILD) != 0 ? GetParent(hWnd) : GetWindow(hWnd, GW_OWNER));
        }
    }
}

void KCLkpLayoutkeepHandler::Remove(KCLkpBaseWndSettings* pSettings) {
    RegisteredList::iterator it;
    if (m_index.FirstOf(pSettings, &it)) {
        SaveSettingsAndRemove(it);
    }
}

bool KCLkpLayoutkeepHandler::IsRegisteredWindow(const KCLkpBaseWndSettings* pSettings) const {
    RegisteredList::iterator it;
    return m_index.FirstOf(pSettings, &it);
}

void KCLkpLayoutkeepHandler::ReadSettingsFile(const std::filesystem::path& path) {
    ReadSettingsFileResult(path);
}

void KCLkpLayoutkeepHandler::WriteSettingsFile(const std::filesystem::path& path) {
    WriteSettingsFileResult(path, std::vector<LONG>{});
}

void KCLkpLayoutkeepHandler::WriteSettingsFile(const std::filesystem::path& path,
                                               const std::vector<LONG>& ids) {
    WriteSettingsFileResult(path, ids);
}

Gen::FileResult KCLkpLayoutkeepHandler::ReadSettingsFileResult(const std::filesystem::path& path) {
    Gen::FileResult result = m_mapSavedSettings.ReadSettingsFileResult(path);
    m_mapChanged.clear();
    return result;
}

Gen::FileResult KCLkpLayoutkeepHandler::WriteSettingsFileResult(const std::filesystem::path& path) {
    return WriteSettingsFileResult(path, std::vector<LONG>{});
}

Gen::FileResult KCLkpLayoutkeepHandler::WriteSettingsFileResult(const std::filesystem::path& path,
                                                                const std::vector<LONG>& ids) {
    SaveAllWindowPositions();
    if (m_bMergeOnWrite && ids.empty()) {
        return WriteMerged(path);
    }
    return m_mapSavedSettings.WriteSettingsFileResult(path, ids);
}

void KCLkpLayoutkeepHandler::SaveDockedWndSettings() {
    for (auto it = m_lstRegistered.begin(); it != m_lstRegistered.end();) {
        KCLkpBaseWndSettings* pSettings = *it;
        if (pSettings->GetSavedWndSetting()->GetType() == Lkp::eDocked) {
            pSettings->SaveWindowPosition();
            EraseEntry(it++);
        } else {
            ++it;
        }
    }
}

void KCLkpLayoutkeepHandler::SetDockSettingsFile(const std::filesystem::path& path) {
    KCLkpSettingsStore::SetSettingsFile(path);
}

void KCLkpLayoutkeepHandler::AddWndSettings(LONG lId, const KCLkpBaseSavedSettings* pSettings) {
    m_mapSavedSettings.AddWndSettings(lId, pSettings);
    if (pSettings != nullptr) NoteChanged(lId, false);
}

void KCLkpLayoutkeepHandler::CopyWndSettings(LONG lId, const KCLkpBaseSavedSettings* pSettings) {
    if (pSettings != nullptr && m_mapSavedSettings.GetWndSettings(lId) != nullptr) {
        NoteChanged(lId, false);
    }
    m_mapSavedSettings.CopyWndSettings(lId, pSettings);
}

void KCLkpLayoutkeepHandler::InsertNewWndSettings(LONG lId,
                                                  const KCLkpBaseSavedSettings* pSettings) {
    if (pSettings != nullptr && m_mapSavedSettings.GetWndSettings(lId) == nullptr) {
        NoteChanged(lId, false);
    }
    m_mapSavedSettings.InsertNewWndSettings(lId, pSettings);
}

const KCLkpBaseSavedSettings* KCLkpLayoutkeepHandler::GetWndSettings(LONG lId) const {
    return m_mapSavedSettings.GetWndSettings(lId);
}

void KCLkpLayoutkeepHandler::RemoveWndSettings(LONG lId) {
    if (m_mapSavedSettings.GetWndSettings(lId) != nullptr) NoteChanged(lId, true);
    m_mapSavedSettings.RemoveWndSettings(lId);
}

void KCLkpLayoutkeepHandler::OnCreateWindow(HWND hWnd, CBT_CREATEWNDW* pCreate) {
    auto it = FindWindowW(hWnd);
    if (it != m_lstRegistered.end()) {
        if (pCreate != nullptr && pCreate->lpcs != nullptr) {
            m_ancestry.Record(*it, pCreate->lpcs->hwndParent);
        }
        (*it)->OnCreateWindow(hWnd, pCreate);
    }
}

void KCLkpLayoutkeepHandler::OnDestroyWindow(HWND hWnd) {
    if (m_ancestry.HasRegisteredBelow(hWnd)) {
        SaveWindowsBelowAndRemove(hWnd);
    }
    auto it = FindWindowW(hWnd);
    if (it != m_lstRegistered.end()) {
        SaveSettingsAndRemove(it);
    }
}

void KCLkpLayoutkeepHandler::Forget(const KCLkpBaseWndSettings* pSettings) {
    // Each of its entries is found through the index, so closing an
    // application with many registered windows costs the same per window
    // however many there are.
    RegisteredList::iterator it;
    while (m_index.FirstOf(pSettings, &it)) {
        EraseEntry(it);
    }
}

namespace {

// What the walk over the top-level windows looks for: the windows hOwner owns.
struct OwnedWalk {
    KCLkpLayoutkeepHandler* pHandler;
    HWND hOwner;
};

}  // namespace

void KCLkpLayoutkeepHandler::SaveWindowsBelowAndRemove(HWND hWnd) {
    if (hWnd == nullptr || m_lstRegistered.empty() || !m_ancestry.HasRegisteredBelow(hWnd)) {
        return;
    }
    // Every window below exists until the destruction is told further, so
    // each is saved in its place; a child after its parent. Neither walk
    // allocates.
    EnumChildWindows(hWnd, &SaveChildAndRemove, reinterpret_cast<LPARAM>(this));
    if ((static_cast<DWORD>(GetWindowLongW(hWnd, GWL_STYLE)) & WS_CHILD) == 0) {
        OwnedWalk walk{this, hWnd};  // only a top-level window owns others
        EnumWindows(&SaveOwnedAndRemove, reinterpret_cast<LPARAM>(&walk));
    }
}

BOOL KCLkpLayoutkeepHandler::SaveChildAndRemove(HWND hWnd, LPARAM lParam) {
    auto* pThis = reinterpret_cast<KCLkpLayoutkeepHandler*>(lParam);
    auto it = pThis->FindWindowW(hWnd);
    if (it != pThis->m_lstRegistered.end()) {
        pThis->SaveSettingsAndRemove(it);
    }
    return TRUE;
}

BOOL KCLkpLayoutkeepHandler::SaveOwnedAndRemove(HWND hWnd, LPARAM lParam) {
    const auto* pWalk = reinterpret_cast<const OwnedWalk*>(lParam);
    if (GetWindow(hWnd, GW_OWNER) == pWalk->hOwner) {
        SaveChildAndRemove(hWnd, reinterpret_cast<LPARAM>(pWalk->pHandler));
        pWalk->pHandler->SaveWindowsBelowAndRemove(hWnd);
    }
    return TRUE;
}

void KCLkpLayoutkeepHandler::SaveSettingsAndRemove(RegisteredList::iterator it) {
    KCLkpBaseWndSettings* pSettings = *it;
    pSettings->SaveWindowPosition();
    UpdateDefault(pSettings);
    EraseEntry(it);
}

void KCLkpLayoutkeepHandler::EraseEntry(RegisteredList::iterator it) {
    const KCLkpBaseWndSettings* pSettings = *it;
    m_index.Erase(it);
    m_lstRegistered.erase(it);
    RegisteredList::iterator other;
    if (!m_index.FirstOf(pSettings, &other)) {
        m_ancestry.Drop(pSettings);
    }
}

void KCLkpLayoutkeepHandler::SaveAllWindowPositions() {
    for (KCLkpBaseWndSettings* pSettings : m_lstRegistered) {
        pSettings->SaveWindowPosition();
    }
}

void KCLkpLayoutkeepHandler::UpdateDefault(KCLkpBaseWndSettings* pSettings) {
    if (!pSettings->IsDefaultUpdate() ||
        pSettings->GetDefaultId() == KCLkpBaseWndSettings::ms_clInvalidID) {
        return;
    }
    if (const KCLkpBaseSavedSettings* pOwn =
            m_mapSavedSettings.GetWndSettings(pSettings->GetId())) {
        // Only refreshes an entry that exists; a default is never created here.
        CopyWndSettings(pSettings->GetDefaultId(), pOwn);
    }
    pSettings->SetDefaultId(KCLkpBaseWndSettings::ms_clInvalidID);
}
