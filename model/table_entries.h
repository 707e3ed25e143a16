// Reading and saving one column or row of a record's tables. Columns and rows
// follow the same rules and differ only in their maps and counts, so both go
// through one pair of templates.
//
//   Lkp::ColumnInfo info;
//   bool bSaved = Lkp::detail::GetTableEntry(record.m_mapTables, 3, info, u"files");
#pragma once

#include <string>
#include <utility>

#include "model/saved_settings.h"
#include "model/table_info.h"

namespace Lkp::detail {

template <class Info>
struct TableTraits;

template <>
struct TableTraits<ColumnInfo> {
    static auto& Entries(TableInfo& table) { return table.m_mapColumns; }
    static const auto& Entries(const TableInfo& table) { return table.m_mapColumns; }
    static ULONG& Count(TableInfo& table) { return table.m_nColumns; }
};

template <>
struct TableTraits<RowInfo> {
    static auto& Entries(TableInfo& table) { return table.m_mapRows; }
    static const auto& Entries(const TableInfo& table) { return table.m_mapRows; }
    static ULONG& Count(TableInfo& table) { return table.m_nRows; }
};

// Reads one entry; a missing table or entry gives the default and false.
// Nothing is created.
template <class Info>
bool GetTableEntry(const TableMap& tables, ULONG ulId, Info& info,
                   const std::u16string& strTableId) {
    const auto itTable = tables.find(strTableId);
    if (itTable != tables.end()) {
        const auto& entries = TableTraits<Info>::Entries(itTable->second);
        const auto itEntry = entries.find(ulId);
        if (itEntry != entries.end()) {
            info = itEntry->second;
            return true;
        }
    }
    info = Info::Unsaved(ulId);
    return false;
}

// Stores one entry, creating the table when needed, and keeps the count one
// past the highest id ever saved (wrapping to 0 for the id 0xFFFFFFFF).
template <class Info>
void SaveTableEntry(TableMap& tables, ULONG ulId, const Info& info, std::u16string strTableId) {
    TableInfo& table = tables[std::move(strTableId)];
    TableTraits<Info>::Entries(table)[ulId] = info;
    ULONG& ulCount = TableTraits<Info>::Count(table);
    if (ulId >= ulCount) {
        ulCount = ulId + 1U;
    }
}

}  // namespace Lkp::detail
