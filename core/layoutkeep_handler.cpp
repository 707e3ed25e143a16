#include "core/layoutkeep_handler.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "core/base_wnd_settings.h"
#include "core/registered_windows.h"
#include "core/window_ancestry.h"
#include "store/settings_store.h"

struct KCLkpLayoutkeepHandler::Indexes {
    RegisteredWindows index;
    WindowAncestry ancestry;
};

KCLkpLayoutkeepHandler::KCLkpLayoutkeepHandler() : KCLkpLayoutkeepHandler(false) {}

KCLkpLayoutkeepHandler::KCLkpLayoutkeepHandler(bool bCurrentThreadOnly)
    : KCHookCbtClient(bCurrentThreadOnly), m_pIndexes(std::make_unique<Indexes>()) {}

KCLkpLayoutkeepHandler::~KCLkpLayoutkeepHandler() {
    // The objects belong to the application: forget them, save nothing.
    m_pIndexes->index.Clear();
    m_pIndexes->ancestry.Clear();
    m_lstRegistered.clear();
    m_vecNextWindow.clear();
}

// Inline here, where every call of it is: each window's creation and
// destruction asks (out of line it costs about a quarter more a notification).
inline KCLkpLayoutkeepHandler::RegisteredList::iterator KCLkpLayoutkeepHandler::FindWindowW(
    HWND hWnd) {
    RegisteredList::iterator it;
    return m_pIndexes->index.Find(hWnd, &it) ? it : m_lstRegistered.end();
}

void KCLkpLayoutkeepHandler::RegisterWindow(KCLkpBaseWndSettings* pSettings) {
    // A null entry would be saved through by Remove(nullptr); it is refused
    // here so that every entry of the list is an object.
    if (pSettings != nullptr) {
        m_lstRegistered.push_back(pSettings);
        try {
            m_pIndexes->index.Add(std::prev(m_lstRegistered.end()));
        } catch (...) {
            m_lstRegistered.pop_back();  // the list stays as it was
            throw;
        }
        // An object bound to a window that exists already hears of no
        // creation: its place below other windows is taken now.
        const HWND hWnd = pSettings->GetHandle();
        if (hWnd != nullptr && IsWindow(hWnd) != FALSE) {
            m_pIndexes->ancestry.Record(pSettings, WindowAbove(hWnd));
        }
    }
}

void KCLkpLayoutkeepHandler::Remove(KCLkpBaseWndSettings* pSettings) {
    RegisteredList::iterator it;
    if (m_pIndexes->index.FirstOf(pSettings, &it)) {
        SaveSettingsAndRemove(it);
    }
}

bool KCLkpLayoutkeepHandler::IsRegisteredWindow(const KCLkpBaseWndSettings* pSettings) const {
    RegisteredList::iterator it;
    return m_pIndexes->index.FirstOf(pSettings, &it);
}

bool KCLkpLayoutkeepHandler::TrackNextWindow(KCLkpBaseWndSettings* pSettings) {
    const DWORD dwThread = GetCurrentThreadId();
    if (pSettings == nullptr || !IsRegisteredWindow(pSettings) || pSettings->GetWnd() == nullptr ||
        pSettings->GetHandle() != nullptr) {
        return false;
    }
    for (const auto& request : m_vecNextWindow) {
        if (request.first == dwThread) {
            return false;
        }
    }
    m_vecNextWindow.emplace_back(dwThread, pSettings);
    return true;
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
    // A file that is there but could not be read holds records this handler
    // does not know: its first write merges into them.
    if (result.IsUnreadable()) {
        m_pthUnread = path;
    } else {
        m_pthUnread.clear();
    }
    return result;
}

Gen::FileResult KCLkpLayoutkeepHandler::WriteSettingsFileResult(const std::filesystem::path& path) {
    return WriteSettingsFileResult(path, std::vector<LONG>{});
}

Gen::FileResult KCLkpLayoutkeepHandler::WriteSettingsFileResult(const std::filesystem::path& path,
                                                                const std::vector<LONG>& ids) {
    SaveAllWindowPositions();
    if (ids.empty() && (m_bMergeOnWrite || (!m_pthUnread.empty() && path == m_pthUnread))) {
        return WriteMerged(path);
    }
    return m_mapSavedSettings.WriteSettingsFileResult(path, ids);
}

void KCLkpLayoutkeepHandler::SaveDockedWndSettings() {
    for (auto it = m_lstRegistered.begin(); it != m_lstRegistered.end();) {
        KCLkpBaseWndSettings* pSettings = *it;
        if (pSettings->GetSavedWndSetting()->GetType() == Lkp::eDocked) {
            pSettings->SaveWindowPosition();
            // The iterator moves on before its old entry is erased, so the loop never steps from
            // an erased one. The default record is not updated on this path.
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
    // Tested before the copy: only an id that already has a record counts as changed.
    if (pSettings != nullptr && m_mapSavedSettings.GetWndSettings(lId) != nullptr) {
        NoteChanged(lId, false);
    }
    m_mapSavedSettings.CopyWndSettings(lId, pSettings);
}

void KCLkpLayoutkeepHandler::InsertNewWndSettings(LONG lId,
                                                  const KCLkpBaseSavedSettings* pSettings) {
    // The opposite test to CopyWndSettings, made before the insertion, since afterwards the id
    // would always be found.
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
    if (it == m_lstRegistered.end() && !m_vecNextWindow.empty()) {
        it = BindNextWindow(hWnd, pCreate);
    }
    if (it != m_lstRegistered.end()) {
        if (pCreate != nullptr && pCreate->lpcs != nullptr) {
            m_pIndexes->ancestry.Record(*it, pCreate->lpcs->hwndParent);
        }
        (*it)->OnCreateWindow(hWnd, pCreate);
    }
}

void KCLkpLayoutkeepHandler::OnDestroyWindow(HWND hWnd) {
    if (m_pIndexes->ancestry.HasRegisteredBelow(hWnd)) {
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
    while (m_pIndexes->index.FirstOf(pSettings, &it)) {
        EraseEntry(it);
    }
}

namespace {

// The input method's hidden window ("Default IME", class "IME"), told of like
// any other; its class name is a string, never an atom.
bool IsInputMethodWindow(const CBT_CREATEWNDW* pCreate) {
    if (pCreate == nullptr || pCreate->lpcs == nullptr) {
        return false;
    }
    const auto* pszClass = pCreate->lpcs->lpszClass;
    if (reinterpret_cast<std::uintptr_t>(pszClass) <= 0xFFFF) {
        return false;  // null or an atom
    }
    const char16_t ime[] = u"IME";
    for (std::size_t i = 0; i < 3; ++i) {
        const auto unit = static_cast<char16_t>(pszClass[i]);
        if (unit != ime[i] && unit != ime[i] + (u'a' - u'A')) {
            return false;
        }
    }
    return pszClass[3] == 0;
}

}  // namespace

KCLkpLayoutkeepHandler::RegisteredList::iterator KCLkpLayoutkeepHandler::BindNextWindow(
    HWND hWnd, const CBT_CREATEWNDW* pCreate) {
    const DWORD dwThread = GetCurrentThreadId();
    auto request = m_vecNextWindow.begin();
    while (request != m_vecNextWindow.end() && request->first != dwThread) {
        ++request;
    }
    if (request == m_vecNextWindow.end() || IsInputMethodWindow(pCreate)) {
        return m_lstRegistered.end();
    }
    CWnd* pWnd = request->second->GetWnd();
    m_vecNextWindow.erase(request);
    if (pWnd == nullptr || pWnd->Attach(hWnd) == FALSE) {
        return m_lstRegistered.end();
    }
    return FindWindowW(hWnd);
}

void KCLkpLayoutkeepHandler::SaveWindowsBelowAndRemove(HWND hWnd) {
    if (hWnd == nullptr || m_lstRegistered.empty() ||
        !m_pIndexes->ancestry.HasRegisteredBelow(hWnd)) {
        return;
    }
    // Every window below exists until the destruction is told further, so
    // each is saved in its place. Only the first object registered for a
    // window is saved, as its own destruction notification would save it.
    // Nothing is allocated.
    for (auto it = m_lstRegistered.begin(); it != m_lstRegistered.end();) {
        const auto next = std::next(it);  // saving erases `it` alone
        const HWND h = (*it)->GetHandle();
        if (h != nullptr && h != hWnd && IsWindowBelow(h, hWnd) && FindWindowW(h) == it) {
            SaveSettingsAndRemove(it);
        }
        it = next;
    }
}

// The order matters: saving puts the current record in the map, UpdateDefault copies from it, and
// the erase comes last because it invalidates the iterator.
void KCLkpLayoutkeepHandler::SaveSettingsAndRemove(RegisteredList::iterator it) {
    KCLkpBaseWndSettings* pSettings = *it;
    pSettings->SaveWindowPosition();
    UpdateDefault(pSettings);
    EraseEntry(it);
}

void KCLkpLayoutkeepHandler::EraseEntry(RegisteredList::iterator it) {
    const KCLkpBaseWndSettings* pSettings = *it;
    m_pIndexes->index.Erase(it);
    m_lstRegistered.erase(it);
    RegisteredList::iterator other;
    if (!m_pIndexes->index.FirstOf(pSettings, &other)) {
        m_pIndexes->ancestry.Drop(pSettings);
        // An unregistered object waits for no window.
        std::erase_if(m_vecNextWindow,
                      [pSettings](const auto& request) { return request.second == pSettings; });
    }
}

void KCLkpLayoutkeepHandler::SaveAllWindowPositions() {
    // SaveWindowPosition must not remove its own entry here, as the loop still stands on it.
    for (KCLkpBaseWndSettings* pSettings : m_lstRegistered) {
        pSettings->SaveWindowPosition();
    }
}

// After SetDefault(0, 3, true) the default id is (0 + 660) * 100 + 3 = 66003, so closing window 7
// copies record 7 over record 66003. The copy goes through the handler's own CopyWndSettings so
// that the default id is noted as changed too.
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
    // Cleared even when nothing was copied, so a second entry of the same object does not update
    // the default again.
    pSettings->SetDefaultId(KCLkpBaseWndSettings::ms_clInvalidID);
}
