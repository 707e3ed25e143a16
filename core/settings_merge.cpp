// KCLkpLayoutkeepHandler::WriteMerged: the write of an application that runs
// in more than one instance (SetMergeOnWrite), and the first write after a
// read that found the file but could not read it. Kept apart from the
// handler's other members because only this write reads the file back; the
// reading again and the merging are the file layer's
// (KCLkpFilePersistenceStrategy::WriteMergedResult).
#include "core/layoutkeep_handler.h"
#include "file/persistence_strategy.h"

Gen::FileResult KCLkpLayoutkeepHandler::WriteMerged(const std::filesystem::path& path) {
    KCLkpSettingMap merged;
    Gen::FileResult result = KCLkpFilePersistenceStrategy(path).WriteMergedResult(
        m_mapSavedSettings, m_mapChanged, &merged);
    if (result.IsWriteProblem()) {
        // Nothing reached the file (or it may not survive a power loss): keep
        // our changes counted, so that the next write merges them again.
        return result;
    }
    // What is on disk now is what this instance knows; later changes are
    // counted from here.
    m_mapSavedSettings.Clear();
    merged.Copy(&m_mapSavedSettings);
    m_mapChanged.clear();
    m_pthUnread.clear();
    return result;
}
