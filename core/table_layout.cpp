// The table-layout operations of KCLkpBaseWndSettings, on the held record's
// tables (model/table_entries.h).
// Members declared in base_wnd_settings.h.
#include <utility>

#include "core/base_wnd_settings.h"
#include "core/layoutkeep_handler.h"
#include "model/table_entries.h"

using Lkp::detail::GetTableEntry;
using Lkp::detail::SaveTableEntry;

// The registration test comes first, so the record is not touched for an unregistered object; the
// answer is then false and info stays as the caller passed it.
bool KCLkpBaseWndSettings::GetColumnInfo(ULONG ulColumn, Lkp::ColumnInfo& info,
                                         std::u16string strTableId) {
    return IsRegisteredNow() &&
           GetTableEntry(m_pSavedSetting->m_mapTables, ulColumn, info, strTableId);
}

void KCLkpBaseWndSettings::SaveColumnInfo(ULONG ulColumn, const Lkp::ColumnInfo& info,
                                          std::u16string strTableId) {
    // For an unregistered object the values are dropped, and the void return tells the caller
    // nothing.
    if (IsRegisteredNow()) {
        SaveTableEntry(m_pSavedSetting->m_mapTables, ulColumn, info, std::move(strTableId));
    }
}

bool KCLkpBaseWndSettings::GetRowInfo(ULONG ulRow, Lkp::RowInfo& info, std::u16string strTableId) {
    // Rows and columns go through the same m_mapTables; only the type of info tells the two calls
    // apart.
    return IsRegisteredNow() &&
           GetTableEntry(m_pSavedSetting->m_mapTables, ulRow, info, strTableId);
}

void KCLkpBaseWndSettings::SaveRowInfo(ULONG ulRow, const Lkp::RowInfo& info,
                                       std::u16string strTableId) {
    if (IsRegisteredNow()) {
        SaveTableEntry(m_pSavedSetting->m_mapTables, ulRow, info, std::move(strTableId));
    }
}

// Asks the handler on each call instead of keeping a flag, so the answer follows registration;
// with no handler it is false.
bool KCLkpBaseWndSettings::IsRegisteredNow() const {
    const KCLkpLayoutkeepHandler* pHandler = ExistingHandler();
    // Registered objects hold a record (CreateWndSetting asserts it).
    return pHandler != nullptr && pHandler->IsRegisteredWindow(this);
}
