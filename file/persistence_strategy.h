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
// Nothing unkept is overwritten, and no record that could not be read is
// lost (docs/settings-xml.md, "Nothing unkept is overwritten"). What this
// process read at a path is remembered for the process:
// - a file that read as damaged or in part is kept beside it as
//   `<name>.damaged` (`.damaged.1`, ... when that name is taken; see
//   Gen::KeepFileBeside) by the next write, under the file's lock, if the
//   file there then is still the one read and is not kept already; a write
//   that cannot keep it does not replace it;
// - a file that exists but could not be read (in use by another program, no
//   permission) is no damage: every later write reads it again under the
//   lock and puts its records on what is there, and is refused, with the
//   reason, while it still cannot be read;
// - a folder, FIFO or device at the path is reported and never kept.
#pragma once

#include <filesystem>
#include <map>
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
    // file was kept (by this write, or already by another); eWriteFailed
    // (with the reason) when it was not written, the old file then left as
    // it was.
    Gen::FileResult WriteResult(KCLkpSettingMap const* pMap, std::vector<LONG> const& vecIds);

    // The write of an instance that shares the file with others
    // (KCLkpLayoutkeepHandler::SetMergeOnWrite), and of one whose read found
    // the file but could not read it: under the file's lock (Gen::FileLock,
    // held until the new file is in place) the file is read again, each id
    // of `changed` is put on what it holds (ours's record, or removed when
    // the flag is true), a damaged file is kept as by WriteResult, and the
    // result is written. When the file still cannot be read nothing is
    // written (eWriteFailed "cannot be read, so it was not replaced", with
    // the reason). *pMerged receives what was written when the write went
    // through, and is left alone otherwise.
    Gen::FileResult WriteMergedResult(const KCLkpSettingMap& ours,
                                      const std::map<LONG, bool>& changed,
                                      KCLkpSettingMap* pMerged);

  private:
    // Writes `source` as the file, in one step; no lock, no keeping.
    Gen::FileResult Export(const KCLkpSettingMap& source) const;
    // Under the lock: reads the file again, puts the changes on it (every
    // record of `ours`, or the listed ones, when pChanged is null) and writes.
    Gen::FileResult Merge(const KCLkpSettingMap& ours, const std::vector<LONG>& vecIds,
                          const std::map<LONG, bool>* pChanged, KCLkpSettingMap* pMerged);

    const std::filesystem::path m_pthFile;
};
