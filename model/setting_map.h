// The store of saved settings: window id -> the one record kept for that
// window. The map owns its records and only ever stores clones of what it is
// given; pointers it hands out stay owned by it.
//
//   KCLkpSettingMap map;  map.AddWndSettings(42, &rec);   // stores rec.Clone()
//   const KCLkpBaseSavedSettings* p = map.GetWndSettings(42);
//
// Not thread-safe: one thread at a time. File format: docs/settings-xml.md.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include <boost/noncopyable.hpp>

#include "../platform/export.h"
#include "../platform/gen/file_result.h"
#include "../platform/wintypes.h"
#include "saved_settings.h"

class LKP_API KCLkpSettingMap : private boost::noncopyable {
  public:
    KCLkpSettingMap() = default;
    virtual ~KCLkpSettingMap();

    // Insert or replace. The clone is made before the old record is destroyed,
    // so p may be the map's own record for id, and a failing clone leaves the
    // old record in place.
    void AddWndSettings(LONG lId, const KCLkpBaseSavedSettings* p);
    // Replace only; nothing when id is absent. Same clone-first order.
    void CopyWndSettings(LONG lId, const KCLkpBaseSavedSettings* p);
    // Insert only; an existing record stays and p is not cloned.
    void InsertNewWndSettings(LONG lId, const KCLkpBaseSavedSettings* p);
    // Insert only, taking the record itself instead of a clone (a reader that
    // built it hands it over). True when inserted; when the id is present the
    // existing record stays and pRecord is destroyed. A null record is refused.
    bool AdoptNewWndSettings(LONG lId, std::unique_ptr<KCLkpBaseSavedSettings> pRecord);

    // Null when absent; valid until the entry is replaced, removed or cleared.
    const KCLkpBaseSavedSettings* GetWndSettings(LONG lId) const;
    void RemoveWndSettings(LONG lId);
    // Destroys every record in ascending id order.
    void Clear();
    std::uint64_t Size() const;

    // Appends every id in ascending order; the vector is not emptied; null does nothing.
    void GetSettingsVec(std::vector<LONG>* pvecIds) const;
    // Inserts (insert-only) into pDest each entry whose id is listed.
    void GetSubset(KCLkpSettingMap* pDest, const std::vector<LONG>& vecIds) const;
    // Inserts (insert-only) into pDest every entry.
    void Copy(KCLkpSettingMap* pDest) const;

    // Replaces the content by the settings of a file. Read and written
    // through the file layer's reader and writer, which it hands the map as
    // the program starts (model/setting_map_files.h, file/setting_map_file.cpp).
    void ReadSettingsFile(const std::filesystem::path& pthFile);
    // Writes the listed entries, or every entry for an empty list; the map is
    // not changed.
    void WriteSettingsFile(const std::filesystem::path& pthFile, const std::vector<LONG>& vecIds);

    // The same two, saying what became of the file. Reading: ok when the file
    // read whole, IsMissing() when there is none (a fresh start), else what
    // was damaged and where; the map holds what could be read. Writing: ok
    // when written (keptAs set when the damaged file that was read from this
    // path was first kept beside it), else why not. See docs/settings-xml.md.
    Gen::FileResult ReadSettingsFileResult(const std::filesystem::path& pthFile);
    Gen::FileResult WriteSettingsFileResult(const std::filesystem::path& pthFile,
                                            const std::vector<LONG>& vecIds) const;

    // Owned records, ascending by signed id.
    std::map<LONG, KCLkpBaseSavedSettings*> m_mapSettings;
};
