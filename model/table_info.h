// Saved table layouts: per column its width, display position and visibility,
// per row its height, position and visibility, kept per table id in a record.
//
//   Lkp::TableInfo ti;
//   ti.m_mapColumns[3] = Lkp::ColumnInfo{120, 0, true};
#pragma once

#include <map>

#include "../platform/wintypes.h"

namespace Lkp {

// One saved column. Applications brace-initialise it in field order; the
// table-layout code fills width 50, position = id, visible for unsaved columns.
struct ColumnInfo {
    LONG m_nWidth = 0;
    LONG m_nPosition = 0;
    bool m_bVisible = false;
};

// One saved row; unsaved rows get height 30, position = id, visible.
struct RowInfo {
    LONG m_nHeight = 0;
    LONG m_nPosition = 0;
    bool m_bVisible = false;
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
