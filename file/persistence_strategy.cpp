#include "file/persistence_strategy.h"

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "file/legacy_reader.h"
#include "file/read_memory.h"
#include "file/settings_check.h"
#include "file/settings_file_manager.h"
#include "platform/gen/file_lock.h"
#include "platform/gen/file_ops.h"
#include "platform/gen/file_utils.h"
#include "platform/gen/kept_file.h"
#include "platform/gen/string_defines.h"
#include "platform/win32/winuser.h"

namespace {
constexpr std::string_view kKeptSuffix = ".damaged";

using Lkp::detail::DamagedRead;
using Lkp::detail::ReadMemory;

// What a read of the path leaves to later writes (see ReadMemory): nothing
// for a file read whole, missing or empty, or for a folder, FIFO or device,
// which is never kept; the damaged file itself; or that the file could not
// be read.
struct ReadLeft {
    enum class EWhat { eNothing, eDamaged, eUnread };
    EWhat what = EWhat::eNothing;
    std::optional<DamagedRead> damaged;
};

ReadLeft LeftBy(const std::filesystem::path& file, const Lkp::SettingsFileCheck& check) {
    ReadLeft left;
    const Gen::FileResult& result = check.result;
    if (result.ok() || result.IsMissing() || result.First()->what == Gen::FileProblem::eEmpty ||
        (check.file && check.file->type != Gen::FileInfo::Type::eRegular)) {
        return left;
    }
    if (result.IsUnreadable() || !check.file) {
        left.what = ReadLeft::EWhat::eUnread;
        return left;
    }
    left.what = ReadLeft::EWhat::eDamaged;
    DamagedRead& read = left.damaged.emplace();
    read.file = *check.file;
    // The check parsed the bytes where they lay, so their hash comes from a
    // second read, and only if that is still the same file. A damaged file
    // is rare; a sound one is not read twice.
    std::string bytes;
    int error = 0;
    std::optional<Gen::FileInfo> again;
    if (Gen::ReadRegularFileInfo(file, &bytes, &error, &again) && again &&
        again->SameFileAs(read.file)) {
        read.hash = DamagedRead::HashOf(bytes);
    }
    return left;
}

Gen::FileResult Refused(std::string detail, const std::string& reason) {
    Gen::FileResult result;
    result.Add(Gen::FileProblem::eWriteFailed, std::move(detail)).reason = reason;
    return result;
}

// The reason a read gives, for the write it stops: "in use by another
// program", "no permission to read it", or the system's text.
std::string ReasonOf(const Gen::FileResult& read) {
    const Gen::FileIssue* pIssue = read.First();
    if (pIssue == nullptr) return {};
    return pIssue->reason.empty() ? pIssue->detail : pIssue->reason;
}

// Before a write over the path whose file read as `read` (damaged), under the
// file's lock: keeps the file there beside it when it is still that file and
// is not kept already, and says in *pResult where it is kept. False, with
// *pResult saying why, when the write must not go on: the file there cannot
// be read or kept.
bool KeepIfStillDamaged(const std::filesystem::path& file, const DamagedRead& read,
                        Gen::FileResult* pResult) {
    static constexpr const char* kNotKept =
        "the damaged file could not be kept beside it, so it was not replaced";
    std::string bytes;
    int error = 0;
    std::optional<Gen::FileInfo> now;
    if (!Gen::ReadRegularFileInfo(file, &bytes, &error, &now)) {
        // Nothing there, or no regular file: nothing to keep.
        if (error == ENOENT || error == ENOTDIR || error == EISDIR || error == EINVAL) return true;
        *pResult = Refused(kNotKept, Gen::ReasonText(error));
        return false;
    }
    // Another instance wrote it whole since: what is there now is no damage.
    if (!read.IsTheFileRead(*now, bytes)) return true;
    std::filesystem::path kept;
    if (Gen::FindKeptCopy(file, kKeptSuffix, *now, bytes, &kept)) {
        pResult->keptAs = kept;
        return true;
    }
    if (!Gen::KeepFileBeside(file, kKeptSuffix, &kept, &error)) {
        *pResult = Refused(kNotKept, Gen::ReasonText(error));
        return false;
    }
    // A writer that takes no lock (one that read the file whole) may have
    // replaced it between the look and the keep: a name that does not hold
    // the damaged bytes is taken back.
    std::string keptBytes;
    std::optional<Gen::FileInfo> keptInfo;
    const bool bKeptRead = Gen::ReadRegularFileInfo(kept, &keptBytes, &error, &keptInfo);
    const bool bSameFile =
        keptInfo && keptInfo->device == now->device && keptInfo->index == now->index;
    if (!bSameFile && !(bKeptRead && keptBytes == bytes)) {
        Gen::FileOps::Current().Remove(kept);
        return true;
    }
    pResult->keptAs = kept;
    return true;
}

}  // namespace

KCLkpPersistenceStrategy::~KCLkpPersistenceStrategy() = default;

KCLkpFilePersistenceStrategy::KCLkpFilePersistenceStrategy(std::filesystem::path const& pthFile)
    : m_pthFile(pthFile) {}

KCLkpFilePersistenceStrategy::~KCLkpFilePersistenceStrategy() = default;

void KCLkpFilePersistenceStrategy::Read(KCLkpSettingMap* pMap) { ReadResult(pMap); }

Gen::FileResult KCLkpFilePersistenceStrategy::ReadResult(KCLkpSettingMap* pMap) {
    if (pMap == nullptr) {
        return {};
    }
    Lkp::SettingsFileCheck check = Lkp::CheckSettingsFile(m_pthFile, pMap);
    const ReadLeft left = LeftBy(m_pthFile, check);
    ReadMemory& memory = ReadMemory::Get();
    // A file that could not be read may still be the damaged one read before.
    if (left.what != ReadLeft::EWhat::eUnread) memory.NoteDamaged(m_pthFile, left.damaged);
    memory.NoteUnread(m_pthFile, pMap, left.what == ReadLeft::EWhat::eUnread);
    return std::move(check.result);
}

void KCLkpFilePersistenceStrategy::Write(KCLkpSettingMap const* pMap,
                                         std::vector<LONG> const& vecIds) {
    WriteResult(pMap, vecIds);
}

Gen::FileResult KCLkpFilePersistenceStrategy::WriteResult(KCLkpSettingMap const* pMap,
                                                          std::vector<LONG> const& vecIds) {
    if (pMap == nullptr) {
        return {};
    }
    ReadMemory& memory = ReadMemory::Get();
    if (memory.IsUnread(m_pthFile, pMap)) {
        // Records this map never read are there: its own go on top of them.
        return Merge(*pMap, vecIds, nullptr, nullptr);
    }
    // Writing only reads the map it is given, so every entry is written from
    // the caller's map itself; a subset is gathered into a temporary map.
    KCLkpSettingMap temporary;
    const KCLkpSettingMap* pSource = pMap;
    if (!vecIds.empty()) {
        pMap->GetSubset(&temporary, vecIds);
        pSource = &temporary;
    }
    const std::optional<DamagedRead> damaged = memory.FindDamaged(m_pthFile);
    if (!damaged) {
        return Export(*pSource);
    }
    // Whether to keep is decided from what is at the path now, under the
    // lock that every instance takes for it.
    Gen::FileLock lock(m_pthFile);
    Gen::FileResult kept;
    if (!KeepIfStillDamaged(m_pthFile, *damaged, &kept)) {
        return kept;
    }
    Gen::FileResult written = Export(*pSource);
    written.keptAs = kept.keptAs;
    if (!written.IsWriteProblem()) {
        memory.NoteDamaged(m_pthFile, std::nullopt);
    }
    return written;
}

Gen::FileResult KCLkpFilePersistenceStrategy::WriteMergedResult(const KCLkpSettingMap& ours,
                                                                const std::map<LONG, bool>& changed,
                                                                KCLkpSettingMap* pMerged) {
    return Merge(ours, {}, &changed, pMerged);
}

Gen::FileResult KCLkpFilePersistenceStrategy::Merge(const KCLkpSettingMap& ours,
                                                    const std::vector<LONG>& vecIds,
                                                    const std::map<LONG, bool>* pChanged,
                                                    KCLkpSettingMap* pMerged) {
    // Held until the new file is in place, so that no other instance reads
    // the file between our read and our write. Without it (no lock file can
    // be made) the merge still keeps every record that is there now.
    Gen::FileLock lock(m_pthFile);
    KCLkpSettingMap there;
    const Lkp::SettingsFileCheck check = Lkp::CheckSettingsFile(m_pthFile, &there);
    const ReadLeft left = LeftBy(m_pthFile, check);
    ReadMemory& memory = ReadMemory::Get();
    // Ours alone would take the place of records this process never saw.
    if (left.what == ReadLeft::EWhat::eUnread) {
        memory.NoteUnread(m_pthFile, &ours, true);
        return Refused("cannot be read, so it was not replaced", ReasonOf(check.result));
    }
    memory.NoteDamaged(m_pthFile, left.damaged);
    if (pChanged != nullptr) {
        for (const auto& [lId, bRemoved] : *pChanged) {
            if (bRemoved) {
                there.RemoveWndSettings(lId);
            } else if (const KCLkpBaseSavedSettings* pOurs = ours.GetWndSettings(lId)) {
                there.AddWndSettings(lId, pOurs);
            }
        }
    } else {
        std::vector<LONG> ids = vecIds;
        if (ids.empty()) ours.GetSettingsVec(&ids);
        for (LONG lId : ids) {
            if (const KCLkpBaseSavedSettings* pOurs = ours.GetWndSettings(lId)) {
                there.AddWndSettings(lId, pOurs);
            }
        }
    }
    Gen::FileResult kept;
    if (left.damaged && !KeepIfStillDamaged(m_pthFile, *left.damaged, &kept)) {
        return kept;
    }
    Gen::FileResult written = Export(there);
    written.keptAs = kept.keptAs;
    if (!written.IsWriteProblem()) {
        memory.NoteDamaged(m_pthFile, std::nullopt);
        // A map that never read the file holds only its own records, and its
        // next write merges again; the merged map given back knows them all.
        if (pMerged != nullptr) {
            memory.NoteUnread(m_pthFile, &ours, false);
            pMerged->Clear();
            there.Copy(pMerged);
        }
    }
    return written;
}

Gen::FileResult KCLkpFilePersistenceStrategy::Export(const KCLkpSettingMap& source) const {
    Lkp::ScreenResolution resolution;
    resolution.m_lX = GetSystemMetrics(SM_CXSCREEN);
    resolution.m_lY = GetSystemMetrics(SM_CYSCREEN);
    KCLkpDiManager manager(source, &resolution);
    // The writer's own result: eReadOnly, eNotRegular or the failing step with
    // the system's text; the old file is then left as it was.
    return manager.ExportComponentsResult(
        m_pthFile, {KCLkpDiManager::ms_nMetadataComponent, KCLkpDiManager::ms_nSettingsComponent},
        false, DI::eTransformEncodingUTF8, KCGenStringDefinesTraits<WCHAR>::ms_strEmpty,
        KCGenStringDefinesTraits<WCHAR>::ms_strEmpty);
}

Lkp::ScreenResolution KCLkpFilePersistenceStrategy::ReadResolution() {
    Lkp::ScreenResolution resolution;
    if (KCGenFileUtils::FileExists(m_pthFile, true)) {
        KCLkpDiManager manager(nullptr, &resolution);
        if (manager.ImportComponent(m_pthFile, KCLkpDiManager::ms_nSettingsComponent)) {
            return resolution;
        }
    }
    if (std::optional<std::string> bytes = Lkp::LoadLegacyFile(m_pthFile)) {
        if (std::optional<Lkp::ScreenResolution> legacy = Lkp::ReadLegacyResolution(*bytes)) {
            return *legacy;
        }
    }
    return Lkp::ScreenResolution{};
}
