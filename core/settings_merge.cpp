// KCLkpLayoutkeepHandler::WriteMerged: the write of an application that runs
// in more than one instance (SetMergeOnWrite). Kept apart from the handler's
// other members because only this write reads the file back.
#include "core/layoutkeep_handler.h"
#include "platform/gen/file_lock.h"

Gen::FileResult KCLkpLayoutkeepHandler::WriteMerged(const std::filesystem::path& path) {
    // Held until the new file is in place, so that no other instance reads
    // the file between our read and our write.
    Gen::FileLock lock(path);
    if (!lock.Held()) {
        // Without the lock a merge could lose the other instance's changes as
        // surely as a plain write; write ours, as merging off would.
        return m_mapSavedSettings.WriteSettingsFileResult(path, {});
    }
    KCLkpSettingMap merged;
    merged.ReadSettingsFile(path);
    for (const auto& [lId, bRemoved] : m_mapChanged) {
        if (bRemoved) {
            merged.RemoveWndSettings(lId);
        } else if (const KCLkpBaseSavedSettings* pOurs = m_mapSavedSettings.GetWndSettings(lId)) {
            merged.AddWndSettings(lId, pOurs);
        }
    }
    // A file that reads as damaged here is kept beside it by the write.
    Gen::FileResult result = merged.WriteSettingsFileResult(path, {});
    if (result.IsWriteProblem()) {
        // Nothing reached the file: keep our changes counted, so that the
        // next write merges them again.
        return result;
    }
    // What is on disk now is what this instance knows; later changes are
    // counted from here.
    m_mapSavedSettings.Clear();
    merged.Copy(&m_mapSavedSettings);
    m_mapChanged.clear();
    return result;
}
