// How the setting map travels to and from its file. KCLkpFilePersistenceStrategy
// writes XML (docs/settings-xml.md) and reads XML or, failing that, the legacy
// text format (docs/legacy-format.md).
//
//   KCLkpFilePersistenceStrategy strategy(u"/home/me/.app/Positions.xml");
//   strategy.Read(&map);   // adds the file's records
//
// A strategy lives for one call of the map and holds no open file between
// calls. Read and Write report nothing (a missing or foreign file reads as
// nothing); ReadResult and WriteResult do the same and say what became of the
// file.
//
// Nothing unkept is overwritten: a path whose file read as damaged, in part
// or not at all (anything but whole, missing or empty) is remembered for the
// process, and the next write to it first keeps the old file beside it as
// `<name>.damaged` (or `.damaged.1`, `.2`, ... when that name is taken; see
// Gen::KeepFileBeside). A write that cannot keep it does not replace it.
#pragma once

#include <filesystem>
#include <vector>

#include "../model/setting_map.h"
#include "../platform/export.h"
#include "../platform/gen/file_result.h"
#include "../platform/wintypes.h"
#include "screen_resolution.h"

class LKP_API KCLkpPersistenceStrategy {
  public:
    virtual ~KCLkpPersistenceStrategy();
    virtual void Read(KCLkpSettingMap* pMap) = 0;
    virtual void Write(KCLkpSettingMap const* pMap, std::vector<LONG> const& vecIds) = 0;
    virtual Lkp::ScreenResolution ReadResolution() = 0;
};

class LKP_API KCLkpFilePersistenceStrategy : public KCLkpPersistenceStrategy {
  public:
    explicit KCLkpFilePersistenceStrategy(std::filesystem::path const& pthFile);
    ~KCLkpFilePersistenceStrategy() override;

    // Adds the file's records to pMap without clearing it: the XML document's
    // (the first setting of an id wins), else the legacy file's (the last wins).
    // Exceptions of the XML step pass to the caller; the legacy step throws none.
    void Read(KCLkpSettingMap* pMap) override;
    // Writes the listed records, or all when vecIds is empty, with the current
    // primary screen resolution, as XML replacing the file in one step.
    void Write(KCLkpSettingMap const* pMap, std::vector<LONG> const& vecIds) override;
    // The resolution the file records, or 0, 0 when none can be read.
    Lkp::ScreenResolution ReadResolution() override;

    // As Read, saying how the reading went (Lkp::CheckSettingsFile): ok, or
    // IsMissing() for a fresh start, or the file's problems.
    Gen::FileResult ReadResult(KCLkpSettingMap* pMap);
    // As Write: ok when the file was written, keptAs set when the damaged old
    // file was first kept; eWriteFailed (with the system's reason) when it was
    // not written, the old file then left as it was.
    Gen::FileResult WriteResult(KCLkpSettingMap const* pMap, std::vector<LONG> const& vecIds);

  private:
    const std::filesystem::path m_pthFile;
};
