// Shared by the settings fuzz targets: writing a settings file's bytes in
// memory, what a setting map becomes once written and read back, and a
// field-by-field comparison of two maps (the fields as model/record_fields.h
// lists them).
//
// The changes that reading makes are those of docs/settings-xml.md and
// docs/component-file.md, and no others:
// - a record whose type is neither 1 nor 2 (or a null entry) is written as a
//   bare record and reads as a top-level window (type 1, not maximised);
// - a record whose type names a kind its class lacks writes that kind's
//   defaults;
// - window names and table ids stop at their first NUL unit, and of two table
//   ids that become equal the first in table order stays;
// - a table's column and row counts become the numbers of entries read;
// - a NaN first docked size reads back as a NaN of the same sign (its payload
//   bits are not written);
// - a monitor-placed record's places are written whatever its type, but read
//   only for a window: there, a place with a scale that is not a positive
//   32-bit number (its own monitor's or one of the first 64 of its desk's), or
//   with no monitor in its desk, is left out, a desk keeps its first 64
//   monitors sorted, and at most 8 places are read; a window none of whose
//   places is read is a plain window record (its rectangle's inset and its
//   desktop id go with the places).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "file/screen_resolution.h"
#include "file/settings_file_manager.h"
#include "model/monitor_placement.h"
#include "model/record_fields.h"
#include "model/saved_settings.h"
#include "model/setting_map.h"
#include "platform/di/di_manager.h"
#include "platform/rect_equality.h"

namespace fuzzcheck {

inline constexpr int kSettingsComponent = 1;

// Called before a failed check aborts, to remove a target's scratch files.
inline void (*g_pfnBeforeAbort)() = nullptr;
// The bytes of the file being checked, shown when a check fails.
inline std::string_view g_written;

[[noreturn]] inline void Fail(const char* what, long lId = 0) {
    std::fprintf(stderr, "round trip: %s (window %ld)\n", what, lId);
    if (!g_written.empty()) {
        std::fprintf(stderr, "written:\n");
        std::fwrite(g_written.data(), 1, g_written.size(), stderr);
        std::fprintf(stderr, "\n");
    }
    if (g_pfnBeforeAbort != nullptr) {
        g_pfnBeforeAbort();
    }
    std::abort();
}

inline void Check(bool bCondition, const char* what, long lId = 0) {
    if (!bCondition) {
        Fail(what, lId);
    }
}

// The settings file's bytes for the whole map, as the file strategy writes them
// (metadata, then settings).
inline std::string WriteSettingsBytes(const KCLkpSettingMap& map, Lkp::ScreenResolution resolution,
                                      DI::ETransformEncoding eEncoding) {
    std::string bytes;
    KCLkpDiManager manager(map, &resolution);
    Check(manager.ExportComponentsToBuffer(&bytes, {0, kSettingsComponent}, false, eEncoding, u"",
                                           u""),
          "the export failed");
    return bytes;
}

// Both texts' units, when they differ.
inline void CheckSameText(const std::u16string& want, const std::u16string& got, const char* what,
                          long lId) {
    if (want != got) {
        for (const std::u16string* p : {&want, &got}) {
            std::fprintf(stderr, "%s:", p == &want ? "want" : "got");
            for (char16_t c : *p) {
                std::fprintf(stderr, " %04x", static_cast<unsigned>(c));
            }
            std::fprintf(stderr, "\n");
        }
        Fail(what, lId);
    }
}

inline std::u16string CutAtNul(const std::u16string& s) { return s.substr(0, s.find(u'\0')); }

// A scale reads back only as a positive 32-bit number.
inline bool ScaleReads(UINT uDpi) { return uDpi > 0 && uDpi <= 0x7FFFFFFF; }

// The places that reading keeps of the places written.
inline std::vector<Lkp::ArrangementPlace> PlacesRead(
    const std::vector<Lkp::ArrangementPlace>& written) {
    std::vector<Lkp::ArrangementPlace> read;
    for (const Lkp::ArrangementPlace& entry : written) {
        if (read.size() == Lkp::kMaxArrangements) {
            break;
        }
        Lkp::ArrangementPlace kept = entry;
        if (kept.m_arrangement.size() > 64) {
            kept.m_arrangement.resize(64);
        }
        bool bSound = ScaleReads(kept.m_place.m_monitor.m_uDpi) && !kept.m_arrangement.empty();
        for (const Lkp::MonitorRef& monitor : kept.m_arrangement) {
            bSound = bSound && ScaleReads(monitor.m_uDpi);
        }
        if (bSound) {
            Lkp::SortArrangement(&kept.m_arrangement);
            read.push_back(std::move(kept));
        }
    }
    return read;
}

// The record that reading gives back for what writing makes of `pRecord`.
inline std::unique_ptr<KCLkpBaseSavedSettings> AfterRoundTrip(
    const KCLkpBaseSavedSettings* pRecord) {
    const KCLkpBaseSavedSettings empty;
    const KCLkpBaseSavedSettings& rec = pRecord != nullptr ? *pRecord : empty;
    std::unique_ptr<KCLkpBaseSavedSettings> pOut;
    if (rec.GetType() == Lkp::eDocked) {
        auto pDock = std::make_unique<KCLkpDockedSavedSettings>();
        if (const auto* pSrc = dynamic_cast<const KCLkpDockedSavedSettings*>(&rec)) {
            for (const auto& field : Lkp::kDockedFields) field.Copy(*pSrc, pDock.get());
        }
        pOut = std::move(pDock);
    } else {
        std::vector<Lkp::ArrangementPlace> places;
        const auto* pSrcPlaced = dynamic_cast<const KCLkpMonitorPlacedSettings*>(&rec);
        if (pSrcPlaced != nullptr) {
            places = PlacesRead(pSrcPlaced->m_vecPlaces);
        }
        std::unique_ptr<PersWndSetting> pWnd;
        if (places.empty()) {
            pWnd = std::make_unique<PersWndSetting>();
        } else {
            auto pPlaced = std::make_unique<KCLkpMonitorPlacedSettings>();
            pPlaced->m_vecPlaces = std::move(places);
            for (const auto& field : Lkp::kMonitorPlacedFields) {
                field.Copy(*pSrcPlaced, pPlaced.get());
            }
            pWnd = std::move(pPlaced);
        }
        if (rec.GetType() == Lkp::eWindow) {
            if (const auto* pSrc = dynamic_cast<const PersWndSetting*>(&rec)) {
                for (const auto& field : Lkp::kWindowFields) field.Copy(*pSrc, pWnd.get());
            }
        }
        pOut = std::move(pWnd);
    }
    for (const auto& field : Lkp::kRectFields) field.Copy(rec, pOut.get());
    pOut->m_strWindowName = CutAtNul(rec.m_strWindowName);
    for (const auto& [strId, table] : rec.m_mapTables) {
        Lkp::TableInfo info;
        info.m_mapColumns = table.m_mapColumns;
        info.m_mapRows = table.m_mapRows;
        info.m_nColumns = static_cast<ULONG>(info.m_mapColumns.size());
        info.m_nRows = static_cast<ULONG>(info.m_mapRows.size());
        pOut->m_mapTables.try_emplace(CutAtNul(strId), std::move(info));
    }
    return pOut;
}

// Fills the empty pOut with what reading gives back for the written `in`.
inline void AfterRoundTrip(const KCLkpSettingMap& in, KCLkpSettingMap* pOut) {
    for (const auto& [lId, pRecord] : in.m_mapSettings) {
        pOut->m_mapSettings.emplace(lId, AfterRoundTrip(pRecord).release());
    }
}

// Each field of `fields` alike in `a` and `b`.
template <class Record, std::size_t N>
void CheckSameFields(const Lkp::RecordField<Record> (&fields)[N], const Record& a, const Record& b,
                     long lId) {
    for (const auto& field : fields) Check(field.Same(a, b), field.key, lId);
}

inline void CheckSameTables(const Lkp::TableMap& want, const Lkp::TableMap& got, long lId) {
    Check(want.size() == got.size(), "table count", lId);
    for (auto w = want.begin(), g = got.begin(); w != want.end(); ++w, ++g) {
        CheckSameText(w->first, g->first, "table id", lId);
        const Lkp::TableInfo& a = w->second;
        const Lkp::TableInfo& b = g->second;
        Check(a.m_nColumns == b.m_nColumns, "column count", lId);
        Check(a.m_nRows == b.m_nRows, "row count", lId);
        Check(a.m_mapColumns.size() == b.m_mapColumns.size(), "column entries", lId);
        for (auto c = a.m_mapColumns.begin(), d = b.m_mapColumns.begin(); c != a.m_mapColumns.end();
             ++c, ++d) {
            Check(c->first == d->first, "column id", lId);
            CheckSameFields(Lkp::kColumnFields, c->second, d->second, lId);
        }
        Check(a.m_mapRows.size() == b.m_mapRows.size(), "row entries", lId);
        for (auto r = a.m_mapRows.begin(), s = b.m_mapRows.begin(); r != a.m_mapRows.end();
             ++r, ++s) {
            Check(r->first == s->first, "row id", lId);
            CheckSameFields(Lkp::kRowFields, r->second, s->second, lId);
        }
    }
}

// Every id and every field of every record, the records' classes included.
inline void CheckSameMaps(const KCLkpSettingMap& want, const KCLkpSettingMap& got) {
    Check(want.m_mapSettings.size() == got.m_mapSettings.size(), "record count");
    for (auto w = want.m_mapSettings.begin(), g = got.m_mapSettings.begin();
         w != want.m_mapSettings.end(); ++w, ++g) {
        const long lId = w->first;
        Check(w->first == g->first, "window id", lId);
        Check(w->second != nullptr && g->second != nullptr, "null record", lId);
        const KCLkpBaseSavedSettings& a = *w->second;
        const KCLkpBaseSavedSettings& b = *g->second;
        Check(typeid(a) == typeid(b), "record class", lId);
        Check(a.m_eType == b.m_eType, "window type", lId);
        CheckSameFields(Lkp::kRectFields, a, b, lId);
        CheckSameText(a.m_strWindowName, b.m_strWindowName, "window name", lId);
        CheckSameTables(a.m_mapTables, b.m_mapTables, lId);
        if (const auto* pa = dynamic_cast<const PersWndSetting*>(&a)) {
            const auto& pb = dynamic_cast<const PersWndSetting&>(b);
            CheckSameFields(Lkp::kWindowFields, *pa, pb, lId);
        }
        if (const auto* pa = dynamic_cast<const KCLkpMonitorPlacedSettings*>(&a)) {
            const auto& pb = dynamic_cast<const KCLkpMonitorPlacedSettings&>(b);
            Check(pa->m_vecPlaces == pb.m_vecPlaces, "placements", lId);
            CheckSameFields(Lkp::kMonitorPlacedFields, *pa, pb, lId);
        }
        if (const auto* pa = dynamic_cast<const KCLkpDockedSavedSettings*>(&a)) {
            const auto& pb = dynamic_cast<const KCLkpDockedSavedSettings&>(b);
            CheckSameFields(Lkp::kDockedFields, *pa, pb, lId);
        }
    }
}

// Writes `map` (with `resolution`) and reads it back in memory; the map read
// must be what the reading rules make of `map`, and the resolution the same.
inline void CheckRoundTrip(const KCLkpSettingMap& map, Lkp::ScreenResolution resolution,
                           DI::ETransformEncoding eEncoding) {
    const std::string bytes = WriteSettingsBytes(map, resolution, eEncoding);
    g_written = bytes;
    // One reading for both: the map and the resolution attached together.
    KCLkpSettingMap back;
    Lkp::ScreenResolution again;
    {
        KCLkpDiManager manager(&back, &again);
        Check(manager.ImportComponentFromBuffer(bytes, kSettingsComponent),
              "what was written does not read as a settings document");
    }
    KCLkpSettingMap want;
    AfterRoundTrip(map, &want);
    CheckSameMaps(want, back);
    Check(again.m_lX == resolution.m_lX && again.m_lY == resolution.m_lY, "resolution");
    g_written = {};
}

}  // namespace fuzzcheck
