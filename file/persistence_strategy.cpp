#include "file/persistence_strategy.h"

#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "file/legacy_reader.h"
#include "file/settings_check.h"
#include "file/settings_file_manager.h"
#include "platform/gen/file_utils.h"
#include "platform/gen/kept_file.h"
#include "platform/gen/string_defines.h"
#include "platform/win32/winuser.h"

namespace {
constexpr std::string_view kKeptSuffix = ".damaged";

// The paths whose file read as damaged and has not been kept yet. A path is
// known by its canonical form, so two names of one file are one entry.
class DamagedPaths {
  public:
    static DamagedPaths& Get() {
        static DamagedPaths paths;
        return paths;
    }
    void Note(const std::filesystem::path& path, bool bDamaged) {
        const std::filesystem::path key = Key(path);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (bDamaged) {
            m_set.insert(key);
        } else {
            m_set.erase(key);
        }
    }
    bool Contains(const std::filesystem::path& path) {
        const std::filesystem::path key = Key(path);
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_set.count(key) != 0;
    }

  private:
    static std::filesystem::path Key(const std::filesystem::path& path) {
        std::error_code ec;
        std::filesystem::path key = std::filesystem::weakly_canonical(path, ec);
        if (ec) {
            key = std::filesystem::absolute(path, ec).lexically_normal();
        }
        return ec ? path.lexically_normal() : key;
    }
    std::mutex m_mutex;
    std::set<std::filesystem::path> m_set;
};

// What must be kept before it is replaced: a file that exists and did not
// read whole. An empty file holds nothing to lose.
bool MustKeep(const Gen::FileResult& result) {
    return result.IsDamaged() && result.issues.front().what != Gen::FileProblem::eEmpty;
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
    DamagedPaths::Get().Note(m_pthFile, MustKeep(check.result));
    return std::move(check.result);
}

void KCLkpFilePersistenceStrategy::Write(KCLkpSettingMap const* pMap,
                                         std::vector<LONG> const& vecIds) {
    WriteResult(pMap, vecIds);
}

Gen::FileResult KCLkpFilePersistenceStrategy::WriteResult(KCLkpSettingMap const* pMap,
                                                          std::vector<LONG> const& vecIds) {
    Gen::FileResult result;
    if (pMap == nullptr) {
        return result;
    }
    Lkp::ScreenResolution resolution;
    resolution.m_lX = GetSystemMetrics(SM_CXSCREEN);
    resolution.m_lY = GetSystemMetrics(SM_CYSCREEN);

    DamagedPaths& damaged = DamagedPaths::Get();
    if (damaged.Contains(m_pthFile)) {
        std::error_code ec;
        if (std::filesystem::exists(m_pthFile, ec)) {
            std::filesystem::path kept;
            int error = 0;
            if (!Gen::KeepFileBeside(m_pthFile, kKeptSuffix, &kept, &error)) {
                Gen::FileIssue& issue =
                    result.Add(Gen::FileProblem::eWriteFailed,
                               "the damaged file could not be kept beside it, so it was not "
                               "replaced");
                issue.reason = std::strerror(error);
                return result;
            }
            result.keptAs = kept;
        }
        damaged.Note(m_pthFile, false);
    }

    // Writing only reads the map it is given, so every entry is written from
    // the caller's map itself; a subset is gathered into a temporary map.
    KCLkpSettingMap temporary;
    const KCLkpSettingMap* pSource = pMap;
    if (!vecIds.empty()) {
        pMap->GetSubset(&temporary, vecIds);
        pSource = &temporary;
    }
    KCLkpDiManager manager(*pSource, &resolution);
    // The writer's own result: eReadOnly, eNotRegular or the failing step with
    // the system's text; the old file is then left as it was.
    Gen::FileResult written = manager.ExportComponentsResult(
        m_pthFile, {KCLkpDiManager::ms_nMetadataComponent, KCLkpDiManager::ms_nSettingsComponent},
        false, DI::eTransformEncodingUTF8, KCGenStringDefinesTraits<WCHAR>::ms_strEmpty,
        KCGenStringDefinesTraits<WCHAR>::ms_strEmpty);
    written.keptAs = result.keptAs;
    return written;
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
