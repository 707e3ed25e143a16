// The settings of the read and write benchmarks, made by the library:
//   Frames(n)  n top-level windows, each with one table of 20 columns and 5
//              rows (the first benchmark file)
//   Mixed(n)   two frames in three with one or two tables of 8 columns and
//              3 rows, every third a docked pane with all six values and a
//              table; names and table ids of several lengths
//
//   KCLkpSettingMap map;
//   lkp_bench::FillMixed(&map, 1000);
#pragma once

#include <string>

#include "model/saved_settings.h"
#include "model/setting_map.h"

namespace lkp_bench {

inline void FillTable(Lkp::TableInfo* pTable, ULONG nColumns, ULONG nRows, int seed) {
    for (ULONG c = 0; c < nColumns; ++c) {
        pTable->m_mapColumns[c] = {static_cast<LONG>(50 + c * 3 + seed % 7),
                                   static_cast<LONG>(nColumns - 1 - c), c % 3 != 0};
    }
    for (ULONG r = 0; r < nRows; ++r) {
        pTable->m_mapRows[r] = {static_cast<LONG>(20 + seed % 11), static_cast<LONG>(r), r != 1};
    }
    pTable->m_nColumns = nColumns;
    pTable->m_nRows = nRows;
}

inline void FillFrames(KCLkpSettingMap* pMap, int nWindows) {
    for (int i = 0; i < nWindows; ++i) {
        PersWndSetting rec;
        rec.m_rcWindow = {i % 1500, i % 900, i % 1500 + 400, i % 900 + 300};
        rec.m_bMaximized = i % 7 == 0;
        rec.m_strWindowName = u"Window " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
        Lkp::TableInfo& table = rec.m_mapTables[Lkp::g_strDefault];
        for (ULONG c = 0; c < 20; ++c) {
            table.m_mapColumns[c] = {static_cast<LONG>(50 + c * 3), static_cast<LONG>(19 - c),
                                     c % 3 != 0};
        }
        for (ULONG r = 0; r < 5; ++r) {
            table.m_mapRows[r] = {30, static_cast<LONG>(r), true};
        }
        table.m_nColumns = 20;
        table.m_nRows = 5;
        pMap->AddWndSettings(1000 + i, &rec);
    }
}

inline void FillMixed(KCLkpSettingMap* pMap, int nWindows) {
    static const std::u16string kNames[] = {u"Main", u"Properties", u"Output window", u"Édition",
                                            u"Search results"};
    for (int i = 0; i < nWindows; ++i) {
        const std::u16string name = kNames[i % 5] + u" " + std::u16string(1, u'A' + i % 26);
        const RECT rc = {i % 1500 - 200, i % 900, i % 1500 + 400, i % 900 + 300 + i % 50};
        if (i % 3 == 2) {
            KCLkpDockedSavedSettings rec;
            rec.m_rcWindow = rc;
            rec.m_strWindowName = name;
            rec.m_bDocked = i % 2 == 0;
            rec.m_nDockType = 1 + i % 4;
            rec.m_nPos1 = i % 5;
            rec.m_nPos2 = i % 3;
            rec.m_fSize1 = 0.25f + static_cast<float>(i % 40) / 64.0f;
            rec.m_nSize2 = 150 + i % 200;
            FillTable(&rec.m_mapTables[u"Items"], 8, 3, i);
            pMap->AddWndSettings(2000 + i, &rec);
        } else {
            PersWndSetting rec;
            rec.m_rcWindow = rc;
            rec.m_bMaximized = i % 7 == 0;
            rec.m_strWindowName = name;
            FillTable(&rec.m_mapTables[Lkp::g_strDefault], 8, 3, i);
            if (i % 2 == 1) FillTable(&rec.m_mapTables[u"Details"], 8, 3, i + 1);
            pMap->AddWndSettings(2000 + i, &rec);
        }
    }
}

}  // namespace lkp_bench
