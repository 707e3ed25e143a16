/*
 * Keeps one heap-allocated record per window id in a map of raw pointers and frees them by hand,
 * so each path that drops or replaces an entry must also delete its record. The storing methods
 * differ in what they do when the id is already present, and the bulk copies go through the
 * insert-only one. File reads and writes are forwarded through a process-wide pair of function
 * pointers, which must be set before the first file operation.
 */
#include "model/setting_map.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "model/setting_map_files.h"

namespace {

// Constant-initialised (both null), so that the file layer's static
// initialiser, which may run before this source's, is never undone.
constinit Lkp::detail::SettingMapFiles g_files;

// Both pointers are checked on each call, so a pair with only one of them set blocks reading and
// writing alike.
const Lkp::detail::SettingMapFiles& Files() {
    if (g_files.pfnRead == nullptr || g_files.pfnWrite == nullptr) {
        throw std::logic_error(
            "the setting map has no settings file reader: the file layer is not linked");
    }
    return g_files;
}

}  // namespace

void Lkp::detail::SetSettingMapFiles(const SettingMapFiles& files) { g_files = files; }

KCLkpSettingMap::~KCLkpSettingMap() { Clear(); }

void KCLkpSettingMap::AddWndSettings(LONG lId, const KCLkpBaseSavedSettings* p) {
    // p is dereferenced unchecked and must not be null. The unique_ptr owns the clone while
    // try_emplace may throw for lack of memory; the clone is then freed and the map is unchanged.
    std::unique_ptr<KCLkpBaseSavedSettings> pClone(p->Clone());
    auto [it, bInserted] = m_mapSettings.try_emplace(lId, nullptr);
    KCLkpBaseSavedSettings* pOld = bInserted ? nullptr : it->second;
    it->second = pClone.release();
    delete pOld;
}

void KCLkpSettingMap::CopyWndSettings(LONG lId, const KCLkpBaseSavedSettings* p) {
    auto it = m_mapSettings.find(lId);
    if (it == m_mapSettings.end()) {
        return;
    }
    // A raw pointer is enough here: nothing between the clone and its storing can throw.
    KCLkpBaseSavedSettings* pClone = p->Clone();
    KCLkpBaseSavedSettings* pOld = it->second;
    it->second = pClone;
    delete pOld;
}

void KCLkpSettingMap::InsertNewWndSettings(LONG lId, const KCLkpBaseSavedSettings* p) {
    // One search serves both the test and the insertion: with ids 10 and 30 stored, 20 yields the
    // entry of 30, the right hint for placing 20 before it.
    auto it = m_mapSettings.lower_bound(lId);
    if (it != m_mapSettings.end() && it->first == lId) {
        return;
    }
    std::unique_ptr<KCLkpBaseSavedSettings> pClone(p->Clone());
    m_mapSettings.emplace_hint(it, lId, pClone.get());
    // Released only once the map holds the pointer; if emplace_hint throws, the clone is still
    // freed.
    pClone.release();
}

bool KCLkpSettingMap::AdoptNewWndSettings(LONG lId,
                                          std::unique_ptr<KCLkpBaseSavedSettings> pRecord) {
    if (pRecord == nullptr) {
        return false;
    }
    auto it = m_mapSettings.lower_bound(lId);
    if (it != m_mapSettings.end() && it->first == lId) {
        return false;
    }
    m_mapSettings.emplace_hint(it, lId, pRecord.get());
    pRecord.release();
    return true;
}

const KCLkpBaseSavedSettings* KCLkpSettingMap::GetWndSettings(LONG lId) const {
    auto it = m_mapSettings.find(lId);
    return it == m_mapSettings.end() ? nullptr : it->second;
}

void KCLkpSettingMap::RemoveWndSettings(LONG lId) {
    auto it = m_mapSettings.find(lId);
    if (it == m_mapSettings.end()) {
        return;
    }
    KCLkpBaseSavedSettings* pOld = it->second;
    m_mapSettings.erase(it);
    delete pOld;
}

void KCLkpSettingMap::Clear() {
    for (auto& [lId, p] : m_mapSettings) {
        delete p;
        // The entry stays in the map until clear() below, so it must not keep pointing to a freed
        // record.
        p = nullptr;
    }
    m_mapSettings.clear();
}

std::uint64_t KCLkpSettingMap::Size() const { return m_mapSettings.size(); }

void KCLkpSettingMap::GetSettingsVec(std::vector<LONG>* pvecIds) const {
    if (pvecIds == nullptr) {
        return;
    }
    pvecIds->reserve(pvecIds->size() + m_mapSettings.size());
    for (const auto& entry : m_mapSettings) {
        pvecIds->push_back(entry.first);
    }
}

void KCLkpSettingMap::GetSubset(KCLkpSettingMap* pDest, const std::vector<LONG>& vecIds) const {
    if (pDest == nullptr || pDest == this) {
        return;
    }
    // A sorted copy keeps the membership test logarithmic for long id lists.
    std::vector<LONG> vecSorted(vecIds);
    std::sort(vecSorted.begin(), vecSorted.end());
    // Walking the map rather than the list makes repeated and unknown ids harmless: {7, 3, 7}
    // against stored ids 3 and 5 copies just 3. An empty list copies nothing.
    for (const auto& [lId, p] : m_mapSettings) {
        if (std::binary_search(vecSorted.begin(), vecSorted.end(), lId)) {
            pDest->InsertNewWndSettings(lId, p);
        }
    }
}

void KCLkpSettingMap::Copy(KCLkpSettingMap* pDest) const {
    if (pDest == nullptr || pDest == this) {
        return;
    }
    for (const auto& [lId, p] : m_mapSettings) {
        pDest->InsertNewWndSettings(lId, p);
    }
}

void KCLkpSettingMap::ReadSettingsFile(const std::filesystem::path& pthFile) {
    // The result is dropped, but a missing file layer still throws.
    ReadSettingsFileResult(pthFile);
}

void KCLkpSettingMap::WriteSettingsFile(const std::filesystem::path& pthFile,
                                        const std::vector<LONG>& vecIds) {
    WriteSettingsFileResult(pthFile, vecIds);
}

Gen::FileResult KCLkpSettingMap::ReadSettingsFileResult(const std::filesystem::path& pthFile) {
    return Files().pfnRead(*this, pthFile);
}

Gen::FileResult KCLkpSettingMap::WriteSettingsFileResult(const std::filesystem::path& pthFile,
                                                         const std::vector<LONG>& vecIds) const {
    return Files().pfnWrite(*this, pthFile, vecIds);
}
