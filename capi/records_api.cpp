// The C interface's records: window places, docked panes and table layouts
// (capi/layoutkeep.h).
#include <memory>
#include <string>

#include "capi/call_guard.h"
#include "capi/layout_handle.h"
#include "capi/layoutkeep.h"
#include "capi/tracked_window.h"
#include "model/saved_settings.h"
#include "model/table_info.h"
#include "platform/gen/utf.h"

using namespace Lkp::capi;

namespace {

LONG NeedId(int32_t id) {
    if (id == LKP_NO_ID) {
        Fail(LKP_ERR_RANGE, "-1 is no window id");
    }
    return static_cast<LONG>(id);
}

void NeedRect(const lkp_rect& rc) {
    if (rc.right < rc.left || rc.bottom < rc.top) {
        Fail(LKP_ERR_RANGE, "the rectangle is inverted");
    }
}

void NeedFlag(int32_t value, const char* what) {
    if (value != 0 && value != 1) {
        Fail(LKP_ERR_RANGE, std::string(what) + " is " + std::to_string(value) + ", not 0 or 1");
    }
}

RECT ToRect(const lkp_rect& rc) { return RECT{rc.left, rc.top, rc.right, rc.bottom}; }
lkp_rect FromRect(const RECT& rc) { return lkp_rect{rc.left, rc.top, rc.right, rc.bottom}; }

std::string IdText(LONG lId) { return "window id " + std::to_string(lId); }

const KCLkpBaseSavedSettings& NeedRecord(Layout& layout, LONG lId) {
    const KCLkpBaseSavedSettings* pRecord = layout.Handler().GetWndSettings(lId);
    if (pRecord == nullptr) {
        Fail(LKP_ERR_NOT_FOUND, "no record under " + IdText(lId));
    }
    return *pRecord;
}

// The name a setter was given: the UTF-16 one, else the UTF-8 one, else none.
template <class In>
bool NewName(const In& in, std::u16string* pName) {
    if (in.name != nullptr) {
        *pName = LkpAsUtf16(in.name);
        return true;
    }
    if (in.name_utf8 != nullptr) {
        *pName = Gen::Utf8ToUtf16(in.name_utf8);
        return true;
    }
    return false;
}

template <class Out>
void HandOutName(const std::u16string& strName, Out* pOut) {
    pOut->name = HandOut(strName);
    pOut->name_utf8 = HandOut(Gen::Utf16ToUtf8(strName));
}

// --- tables ---------------------------------------------------------------

template <class Info>
struct TableEntry;

template <>
struct TableEntry<lkp_column> {
    using Saved = Lkp::ColumnInfo;
    template <class Table>
    static auto& Entries(Table& t) {
        return t.m_mapColumns;
    }
    static ULONG& Count(Lkp::TableInfo& t) { return t.m_nColumns; }
    static bool Get(KCLkpWndSettings& s, ULONG n, Saved& info, const std::u16string& table) {
        return s.GetColumnInfo(n, info, table);
    }
    static void Set(KCLkpWndSettings& s, ULONG n, const Saved& info, const std::u16string& table) {
        s.SaveColumnInfo(n, info, table);
    }
    static void ToC(const Saved& info, lkp_column* pOut) {
        pOut->width = info.m_nWidth;
        pOut->position = info.m_nPosition;
        pOut->visible = info.m_bVisible ? 1 : 0;
    }
    static Saved FromC(const lkp_column& in) {
        return Saved{in.width, in.position, in.visible != 0};
    }
};

template <>
struct TableEntry<lkp_row> {
    using Saved = Lkp::RowInfo;
    template <class Table>
    static auto& Entries(Table& t) {
        return t.m_mapRows;
    }
    static ULONG& Count(Lkp::TableInfo& t) { return t.m_nRows; }
    static bool Get(KCLkpWndSettings& s, ULONG n, Saved& info, const std::u16string& table) {
        return s.GetRowInfo(n, info, table);
    }
    static void Set(KCLkpWndSettings& s, ULONG n, const Saved& info, const std::u16string& table) {
        s.SaveRowInfo(n, info, table);
    }
    static void ToC(const Saved& info, lkp_row* pOut) {
        pOut->height = info.m_nHeight;
        pOut->position = info.m_nPosition;
        pOut->visible = info.m_bVisible ? 1 : 0;
    }
    static Saved FromC(const lkp_row& in) { return Saved{in.height, in.position, in.visible != 0}; }
};

template <class Char>
std::u16string TableId(const Char* psz) {
    return psz != nullptr ? NeedText(psz, "table_id") : Lkp::g_strDefault;
}

template <class Info, class Char>
lkp_status GetEntry(const char* pszFunction, lkp_layout* layout, int32_t id, const Char* table_id,
                    uint32_t n, Info* info) {
    return Call(pszFunction, [&] {
        using Entry = TableEntry<Info>;
        Layout& l = NeedLayout(layout);
        const LONG lId = NeedId(id);
        Info& out = NeedSized(info, "info");
        const std::u16string strTable = TableId(table_id);
        typename Entry::Saved saved = Entry::Saved::Unsaved(n);
        bool bSaved = false;
        if (TrackedWindow* pTracked = l.FindTracked(lId)) {
            bSaved = Entry::Get(pTracked->Settings(), n, saved, strTable);
        } else if (const KCLkpBaseSavedSettings* pRecord = l.Handler().GetWndSettings(lId)) {
            const auto itTable = pRecord->m_mapTables.find(strTable);
            if (itTable != pRecord->m_mapTables.end()) {
                const auto& entries = Entry::Entries(itTable->second);
                const auto itEntry = entries.find(n);
                if (itEntry != entries.end()) {
                    saved = itEntry->second;
                    bSaved = true;
                }
            }
        }
        Entry::ToC(saved, &out);
        out.saved = bSaved ? 1 : 0;
        return LKP_OK;
    });
}

template <class Info, class Char>
lkp_status SetEntry(const char* pszFunction, lkp_layout* layout, int32_t id, const Char* table_id,
                    uint32_t n, const Info* info) {
    return Call(pszFunction, [&] {
        using Entry = TableEntry<Info>;
        Layout& l = NeedLayout(layout);
        const LONG lId = NeedId(id);
        const Info& in = NeedSized(info, "info");
        NeedFlag(in.visible, "info->visible");
        const std::u16string strTable = TableId(table_id);
        const typename Entry::Saved saved = Entry::FromC(in);
        if (TrackedWindow* pTracked = l.FindTracked(lId)) {
            Entry::Set(pTracked->Settings(), n, saved, strTable);
            return LKP_OK;
        }
        std::unique_ptr<KCLkpBaseSavedSettings> pRecord(NeedRecord(l, lId).Clone());
        Lkp::TableInfo& table = pRecord->m_mapTables[strTable];
        Entry::Entries(table)[n] = saved;
        // The count stays one past the highest entry ever saved, as the
        // window-settings objects keep it.
        ULONG& ulCount = Entry::Count(table);
        if (n >= ulCount) ulCount = n + 1U;
        l.Handler().AddWndSettings(lId, pRecord.get());
        return LKP_OK;
    });
}

}  // namespace

extern "C" {

lkp_status lkp_layout_get_place(lkp_layout* layout, int32_t id, lkp_place* place) {
    return Call("lkp_layout_get_place", [&] {
        Layout& l = NeedLayout(layout);
        const LONG lId = NeedId(id);
        lkp_place& out = NeedSized(place, "place");
        const auto* pWindow = dynamic_cast<const PersWndSetting*>(&NeedRecord(l, lId));
        if (pWindow == nullptr) {
            Fail(LKP_ERR_WRONG_KIND, "the record under " + IdText(lId) + " is not a window's");
        }
        out.rect = FromRect(pWindow->m_rcWindow);
        out.maximized = pWindow->m_bMaximized ? 1 : 0;
        HandOutName(pWindow->m_strWindowName, &out);
        return LKP_OK;
    });
}

lkp_status lkp_layout_set_place(lkp_layout* layout, int32_t id, const lkp_place* place) {
    return Call("lkp_layout_set_place", [&] {
        Layout& l = NeedLayout(layout);
        const LONG lId = NeedId(id);
        const lkp_place& in = NeedSized(place, "place");
        NeedRect(in.rect);
        NeedFlag(in.maximized, "place->maximized");
        const KCLkpBaseSavedSettings* pOld = l.Handler().GetWndSettings(lId);
        std::unique_ptr<KCLkpBaseSavedSettings> pRecord;
        if (pOld != nullptr && dynamic_cast<const PersWndSetting*>(pOld) != nullptr) {
            pRecord.reset(pOld->Clone());
        } else {
            if (pOld != nullptr) {
                Fail(LKP_ERR_WRONG_KIND, "the record under " + IdText(lId) + " is not a window's");
            }
            pRecord = std::make_unique<PersWndSetting>();
        }
        auto& rec = static_cast<PersWndSetting&>(*pRecord);
        rec.m_rcWindow = ToRect(in.rect);
        rec.m_bMaximized = in.maximized != 0;
        NewName(in, &rec.m_strWindowName);
        l.Handler().AddWndSettings(lId, &rec);
        return LKP_OK;
    });
}

lkp_status lkp_layout_remove(lkp_layout* layout, int32_t id) {
    return Call("lkp_layout_remove", [&] {
        Layout& l = NeedLayout(layout);
        const LONG lId = NeedId(id);
        NeedRecord(l, lId);
        l.Handler().RemoveWndSettings(lId);
        return LKP_OK;
    });
}

lkp_status lkp_layout_get_docked_pane(lkp_layout* layout, int32_t id, lkp_docked_pane* pane) {
    return Call("lkp_layout_get_docked_pane", [&] {
        Layout& l = NeedLayout(layout);
        const LONG lId = NeedId(id);
        lkp_docked_pane& out = NeedSized(pane, "pane");
        const auto* pDocked = dynamic_cast<const KCLkpDockedSavedSettings*>(&NeedRecord(l, lId));
        if (pDocked == nullptr) {
            Fail(LKP_ERR_WRONG_KIND, "the record under " + IdText(lId) + " is not a docked pane's");
        }
        out.rect = FromRect(pDocked->m_rcWindow);
        out.docked = pDocked->m_bDocked ? 1 : 0;
        out.dock_type = pDocked->m_nDockType;
        out.position1 = pDocked->m_nPos1;
        out.position2 = pDocked->m_nPos2;
        out.size1 = pDocked->m_fSize1;
        out.size2 = pDocked->m_nSize2;
        HandOutName(pDocked->m_strWindowName, &out);
        return LKP_OK;
    });
}

lkp_status lkp_layout_set_docked_pane(lkp_layout* layout, int32_t id, const lkp_docked_pane* pane) {
    return Call("lkp_layout_set_docked_pane", [&] {
        Layout& l = NeedLayout(layout);
        const LONG lId = NeedId(id);
        const lkp_docked_pane& in = NeedSized(pane, "pane");
        NeedRect(in.rect);
        NeedFlag(in.docked, "pane->docked");
        const KCLkpBaseSavedSettings* pOld = l.Handler().GetWndSettings(lId);
        KCLkpDockedSavedSettings rec;
        if (pOld != nullptr) {
            const auto* pDocked = dynamic_cast<const KCLkpDockedSavedSettings*>(pOld);
            if (pDocked == nullptr) {
                Fail(LKP_ERR_WRONG_KIND,
                     "the record under " + IdText(lId) + " is not a docked pane's");
            }
            rec = *pDocked;
        }
        rec.m_rcWindow = ToRect(in.rect);
        rec.m_bDocked = in.docked != 0;
        rec.m_nDockType = in.dock_type;
        rec.m_nPos1 = in.position1;
        rec.m_nPos2 = in.position2;
        rec.m_fSize1 = in.size1;
        rec.m_nSize2 = in.size2;
        NewName(in, &rec.m_strWindowName);
        l.Handler().AddWndSettings(lId, &rec);
        return LKP_OK;
    });
}

lkp_status lkp_layout_get_column(lkp_layout* layout, int32_t id, const lkp_char16* table_id,
                                 uint32_t column, lkp_column* info) {
    return GetEntry("lkp_layout_get_column", layout, id, table_id, column, info);
}

lkp_status lkp_layout_get_column_utf8(lkp_layout* layout, int32_t id, const char* table_id,
                                      uint32_t column, lkp_column* info) {
    return GetEntry("lkp_layout_get_column_utf8", layout, id, table_id, column, info);
}

lkp_status lkp_layout_set_column(lkp_layout* layout, int32_t id, const lkp_char16* table_id,
                                 uint32_t column, const lkp_column* info) {
    return SetEntry("lkp_layout_set_column", layout, id, table_id, column, info);
}

lkp_status lkp_layout_set_column_utf8(lkp_layout* layout, int32_t id, const char* table_id,
                                      uint32_t column, const lkp_column* info) {
    return SetEntry("lkp_layout_set_column_utf8", layout, id, table_id, column, info);
}

lkp_status lkp_layout_get_row(lkp_layout* layout, int32_t id, const lkp_char16* table_id,
                              uint32_t row, lkp_row* info) {
    return GetEntry("lkp_layout_get_row", layout, id, table_id, row, info);
}

lkp_status lkp_layout_get_row_utf8(lkp_layout* layout, int32_t id, const char* table_id,
                                   uint32_t row, lkp_row* info) {
    return GetEntry("lkp_layout_get_row_utf8", layout, id, table_id, row, info);
}

lkp_status lkp_layout_set_row(lkp_layout* layout, int32_t id, const lkp_char16* table_id,
                              uint32_t row, const lkp_row* info) {
    return SetEntry("lkp_layout_set_row", layout, id, table_id, row, info);
}

lkp_status lkp_layout_set_row_utf8(lkp_layout* layout, int32_t id, const char* table_id,
                                   uint32_t row, const lkp_row* info) {
    return SetEntry("lkp_layout_set_row_utf8", layout, id, table_id, row, info);
}

}  // extern "C"
