// The table-layout operations of KCLkpBaseWndSettings. Columns and rows follow
// the same rules and differ only in their maps and counts, so
// both go through one pair of templates over TableTraits.
// Members declared in base_wnd_settings.h.
#include <map>
#include <utility>

#include "core/base_wnd_settings.h"
#include "core/layoutkeep_handler.h"

namespace {

template <class Info>
struct TableTraits;

template <>
struct TableTraits<Lkp::ColumnInfo> {
    static auto& Entries(Lkp::TableInfo& table) { return table.m_mapColumns; }
    static const auto& Entries(const Lkp::TableInfo& table) { return table.m_mapColumns; }
    static ULONG& Count(Lkp::TableInfo& table) { return table.m_nColumns; }
};

template <>
struct TableTraits<Lkp::RowInfo> {
    static auto& Entries(Lkp::TableInfo& table) { return table.m_mapRows; }
    static const auto& Entries(const Lkp::TableInfo& table) { return table.m_mapRows; }
    static ULONG& Count(Lkp::TableInfo& table) { return table.m_nRows; }
};

// Reads one entry; a missing table or entry gives the default and false.
// Nothing is created.
template <class Info>
bool GetEntry(const KCLkpBaseSavedSettings& record, ULONG ulId, Info& info,
              const std::u16string& strTableId) {
    using Traits = TableTraits<Info>;
    auto itTable = record.m_mapTables.find(strTableId);
    if (itTable != record.m_mapTables.end()) {
        const auto& entries = Traits::Entries(itTable->second);
        auto itEntry = entries.find(ulId);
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
void SaveEntry(KCLkpBaseSavedSettings& record, ULONG ulId, const Info& info,
               std::u16string&& strTableId) {
    using Traits = TableTraits<Info>;
    Lkp::TableInfo& table = record.m_mapTables[std::move(strTableId)];
    Traits::Entries(table)[ulId] = info;
    ULONG& ulCount = Traits::Count(table);
    if (ulId >= ulCount) {
        ulCount = ulId + 1U;
    }
}

}  // namespace

bool KCLkpBaseWndSettings::GetColumnInfo(ULONG ulColumn, Lkp::ColumnInfo& info,
                                         std::u16string strTableId) {
    return IsRegisteredNow() && GetEntry(*m_pSavedSetting, ulColumn, info, strTableId);
}

void KCLkpBaseWndSettings::SaveColumnInfo(ULONG ulColumn, const Lkp::ColumnInfo& info,
                                          std::u16string strTableId) {
    if (IsRegisteredNow()) {
        SaveEntry(*m_pSavedSetting, ulColumn, info, std::move(strTableId));
    }
}

bool KCLkpBaseWndSettings::GetRowInfo(ULONG ulRow, Lkp::RowInfo& info, std::u16string strTableId) {
    return IsRegisteredNow() && GetEntry(*m_pSavedSetting, ulRow, info, strTableId);
}

void KCLkpBaseWndSettings::SaveRowInfo(ULONG ulRow, const Lkp::RowInfo& info,
                                       std::u16string strTableId) {
    if (IsRegisteredNow()) {
        SaveEntry(*m_pSavedSetting, ulRow, info, std::move(strTableId));
    }
}

bool KCLkpBaseWndSettings::IsRegisteredNow() const {
    const KCLkpLayoutkeepHandler* pHandler = ExistingHandler();
    // Registered objects hold a record (CreateWndSetting asserts it).
    return pHandler != nullptr && pHandler->IsRegisteredWindow(this);
}
