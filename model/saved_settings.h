// Saved settings records: what the library remembers about one window between
// two runs (rectangle, name, table layouts and, per kind of window, its
// maximised or docked state). Records are value objects with a small
// polymorphic interface; containers hold heap clones made by Clone().
//
//   PersWndSetting rec;  rec.m_rcWindow = {10, 10, 400, 300};
//   std::unique_ptr<KCLkpBaseSavedSettings> copy(rec.Clone());
//
// The field order, widths and the order of the virtual functions are part of
// the exported interface: do not reorder them.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "../platform/export.h"
#include "../platform/wintypes.h"
#include "table_info.h"

namespace Lkp {

// Which record class a record is; the same numbers are the "windowtype" of the
// settings file.
enum EWindowType : std::int32_t {
    eBase = 0,    // KCLkpBaseSavedSettings itself
    eWindow = 1,  // PersWndSetting
    eDocked = 2,  // KCLkpDockedSavedSettings
};

// Table ids are ordered by UTF-16 code unit (std::u16string's own ordering).
using TableMap = std::map<std::u16string, TableInfo>;

// The table id applications use when a window shows only one table: "default".
extern LKP_API const std::u16string g_strDefault;

// Where a window whose saved place is on no monitor opens (its top-left
// corner; it keeps its saved size), and where the legacy reader moves such a
// window.
inline constexpr POINT g_ptFallbackPos{100, 100};

}  // namespace Lkp

// Base record; concrete: it can be built and cloned by itself (type eBase).
class LKP_API KCLkpBaseSavedSettings {
  public:
    KCLkpBaseSavedSettings() = default;
    // Copies are member-wise and keep the source's m_eType (a base record
    // copied from a PersWndSetting still says eWindow). Tables are deep-copied.
    KCLkpBaseSavedSettings(const KCLkpBaseSavedSettings&) = default;
    KCLkpBaseSavedSettings& operator=(const KCLkpBaseSavedSettings&) = default;
    virtual ~KCLkpBaseSavedSettings();

    // True when the rectangle is all zero and there are no tables; the type
    // and the name are not looked at.
    virtual bool IsDefault() const;
    // A new record of the object's own class, copy-constructed from it; the
    // caller owns it.
    virtual KCLkpBaseSavedSettings* Clone() const;

    Lkp::EWindowType GetType() const { return m_eType; }

    Lkp::EWindowType m_eType = Lkp::eBase;
    RECT m_rcWindow = {0, 0, 0, 0};
    Lkp::TableMap m_mapTables;
    std::u16string m_strWindowName;

  protected:
    explicit KCLkpBaseSavedSettings(Lkp::EWindowType eType) : m_eType(eType) {}
};

// Record of a top-level window (frame or dialog).
class LKP_API PersWndSetting : public KCLkpBaseSavedSettings {
  public:
    PersWndSetting() : KCLkpBaseSavedSettings(Lkp::eWindow) {}
    PersWndSetting(const PersWndSetting&) = default;
    PersWndSetting& operator=(const PersWndSetting&) = default;
    ~PersWndSetting() override;

    // The base test, and not maximised.
    bool IsDefault() const override;
    KCLkpBaseSavedSettings* Clone() const override;

    bool m_bMaximized = false;
};

// Record of a docked pane. The six docked values belong to the application;
// the library only stores, copies and serialises them.
class LKP_API KCLkpDockedSavedSettings : public KCLkpBaseSavedSettings {
  public:
    KCLkpDockedSavedSettings() : KCLkpBaseSavedSettings(Lkp::eDocked) {}
    KCLkpDockedSavedSettings(const KCLkpDockedSavedSettings&) = default;
    KCLkpDockedSavedSettings& operator=(const KCLkpDockedSavedSettings&) = default;
    ~KCLkpDockedSavedSettings() override;

    // True when no docked state was saved (m_nDockType 0), whatever the
    // rectangle and tables hold.
    bool IsDefault() const override;
    KCLkpBaseSavedSettings* Clone() const override;

    bool m_bDocked = true;
    std::int32_t m_nDockType = 0;
    std::int32_t m_nPos1 = 0;
    std::int32_t m_nPos2 = 0;
    float m_fSize1 = 0.0f;
    std::int32_t m_nSize2 = 0;
};
