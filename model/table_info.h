// Saved table layouts: per column its width, display position and visibility,
// per row its height, position and visibility, kept per table id in a record.
//
//   Lkp::TableInfo ti;
//   ti.m_mapColumns[3] = Lkp::ColumnInfo{120, 0, true};
#pragma once

#include <map>

#include "../platform/wintypes.h"

namespace Lkp {

// One saved column. Applications brace-initialise it in field order.
struct ColumnInfo {
    LONG m_nWidth = 0;
    LONG m_nPosition = 0;
    bool m_bVisible = false;

    static constexpr LONG ms_nUnsavedWidth = 50;
    // The layout of a column that has no saved entry, and of a saved entry's
    // missing values: width 50, displayed at its own id, visible.
    static constexpr ColumnInfo Unsaved(ULONG ulId) {
        return ColumnInfo{ms_nUnsavedWidth, static_cast<LONG>(ulId), true};
    }
};

// One saved row. Applications brace-initialise it in field order.
struct RowInfo {
    LONG m_nHeight = 0;
    LONG m_nPosition = 0;
    bool m_bVisible = false;

    static constexpr LONG ms_nUnsavedHeight = 30;
    // The layout of a row that has no saved entry, and of a saved entry's
    // missing values: height 30, displayed at its own id, visible.
    static constexpr RowInfo Unsaved(ULONG ulId) {
        return RowInfo{ms_nUnsavedHeight, static_cast<LONG>(ulId), true};
    }
};

// The layout of one table. m_nColumns / m_nRows are kept by their writers (one
// past the highest saved id, or the number of entries read from a file); the
// maps are ordered by unsigned id.
struct TableInfo {
    ULONG m_nColumns = 0;
    ULONG m_nRows = 0;
    std::map<ULONG, ColumnInfo> m_mapColumns;
    std::map<ULONG, RowInfo> m_mapRows;
};

}  // namespace Lkp
