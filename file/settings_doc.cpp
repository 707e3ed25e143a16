#include "file/settings_doc.h"

#include <cfloat>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/di/di_element.h"
#include "platform/di/di_shared_string.h"
#include "platform/gen/convert.h"

namespace {

constexpr std::u16string_view kRoot = u"LKP";
constexpr std::u16string_view kGeneral = u"LKP_GENERAL";
constexpr std::u16string_view kResolution = u"LKP_RESOLUTION";
constexpr std::u16string_view kX = u"LKP_X";
constexpr std::u16string_view kY = u"LKP_Y";
constexpr std::u16string_view kWindows = u"LKP_WINDOWS";
constexpr std::u16string_view kSetting = u"LKP_SETTING";
constexpr std::u16string_view kRect = u"LKP_RECT";
constexpr std::u16string_view kLeft = u"LKP_LEFT";
constexpr std::u16string_view kTop = u"LKP_TOP";
constexpr std::u16string_view kRight = u"LKP_RIGHT";
constexpr std::u16string_view kBottom = u"LKP_BOTTOM";
constexpr std::u16string_view kMaximized = u"LKP_MAXIMIZED";
constexpr std::u16string_view kDocked = u"LKP_DOCKED";
constexpr std::u16string_view kDockType = u"LKP_DOCKTYPE";
constexpr std::u16string_view kPos1 = u"LKP_POS1";
constexpr std::u16string_view kPos2 = u"LKP_POS2";
constexpr std::u16string_view kSize1 = u"LKP_SIZE1";
constexpr std::u16string_view kSize2 = u"LKP_SIZE2";
constexpr std::u16string_view kTable = u"LKP_TABLE";
constexpr std::u16string_view kColumn = u"LKP_COLUMN";
constexpr std::u16string_view kWidth = u"LKP_WIDTH";
constexpr std::u16string_view kColPosition = u"LKP_COLPOSITION";
constexpr std::u16string_view kRow = u"LKP_ROW";
constexpr std::u16string_view kHeight = u"LKP_HEIGHT";
constexpr std::u16string_view kRowPosition = u"LKP_ROWPOSITION";
constexpr std::u16string_view kVisible = u"LKP_VISIBLE";

// The child `name` at `index` of pParent, created when writing; null when
// reading finds none or pParent is null.
KCDiElement* Child(KCDiElement* pParent, std::u16string_view name, int index = 0) {
    KCDiElement* p = pParent;
    if (p != nullptr) {
        DI::DX::DXchild(name, &p, index, true);
    }
    return p;
}

// The five exchange routines. Each does nothing on a null element. Reading
// converts the text into the field and leaves the field as it was when the
// value is absent or does not convert; writing converts the field to text.

void ExchangeAttribute(KCDiElement* p, const KCDiSharedString& name, LONG* pField,
                       std::u16string* pScratch) {
    if (p == nullptr) {
        return;
    }
    if (p->m_bReading) {
        p->GetAttribute(name, pScratch);
        Gen::convert(*pScratch, pField);
    } else {
        p->AddAttribute({name, KCDiSharedString(Gen::convert2str(*pField))});
    }
}

// An absent attribute reads as empty text. An empty value is written as an
// empty attribute.
void ExchangeAttribute(KCDiElement* p, const KCDiSharedString& name, std::u16string* pField) {
    if (p == nullptr) {
        return;
    }
    if (p->m_bReading) {
        p->GetAttribute(name, pField);
    } else {
        p->AddAttribute({name, KCDiSharedString(*pField)});
    }
}

template <class T>
void ExchangeValue(KCDiElement* pParent, std::u16string_view name, T* pField) {
    if (pParent == nullptr) {
        return;
    }
    if (pParent->m_bReading) {
        if (KCDiElement* p = Child(pParent, name)) {
            Gen::convert(p->m_strText, pField);
        }
    } else {
        std::u16string text = Gen::convert2str(*pField);
        if (!text.empty()) {
            Child(pParent, name)->m_strText = std::move(text);
        }
    }
}

// A double from the file may lie outside the float range; IEEE narrowing
// (infinity) is what the value means, and plain conversion would be undefined.
float NarrowToFloat(double d) {
    if (d > static_cast<double>(FLT_MAX)) {
        return std::numeric_limits<float>::infinity();
    }
    if (d < -static_cast<double>(FLT_MAX)) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(d);  // NaN stays NaN
}

// Column and row entries share one walk; Info is ColumnInfo or RowInfo.
template <class Info>
struct EntryNames {
    std::u16string_view element;
    const KCDiSharedString* pIdAttribute;
    std::u16string_view size;
    std::u16string_view position;
    LONG Info::*pSize;
    LONG nDefaultSize;
};

// Writing walks the map; reading takes the n-th element until there is none,
// and the first entry of an id stays. A missing value element reads as the
// default layout of the entry's id (size, position = id, visible).
template <class Info>
void ExchangeEntries(KCDiElement* pTable, const EntryNames<Info>& names, LONG* plId,
                     std::map<ULONG, Info>* pMap, std::u16string* pScratch) {
    const bool bReading = pTable->m_bReading;
    auto it = pMap->begin();
    for (int n = 0; n < std::numeric_limits<int>::max(); ++n) {
        if (!bReading && it == pMap->end()) {
            break;
        }
        KCDiElement* pEntry = Child(pTable, names.element, n);
        if (pEntry == nullptr) {
            break;
        }
        if (!bReading) {
            *plId = static_cast<LONG>(it->first);  // ids above 2^31-1 travel as negatives
        }
        ExchangeAttribute(pEntry, *names.pIdAttribute, plId, pScratch);
        Info work{};
        if (bReading) {
            work.*names.pSize = names.nDefaultSize;
            work.m_nPosition = *plId;
            work.m_bVisible = true;
        } else {
            work = it->second;
        }
        ExchangeValue(pEntry, names.size, &(work.*names.pSize));
        ExchangeValue(pEntry, names.position, &work.m_nPosition);
        ExchangeValue(pEntry, kVisible, &work.m_bVisible);
        if (bReading) {
            pMap->try_emplace(static_cast<ULONG>(*plId), work);
        } else {
            ++it;
        }
    }
}

}  // namespace

// Attribute names, made once per Serialize: shared strings are reference
// counted, so a document never shares them with another thread's.
struct KCLkpDiDoc::Names {
    KCDiSharedString windowId{u"windowid"};
    KCDiSharedString windowType{u"windowtype"};
    KCDiSharedString windowName{u"windowname"};
    KCDiSharedString tableId{u"tableid"};
    KCDiSharedString columnId{u"columnid"};
    KCDiSharedString rowId{u"rowid"};
    std::u16string scratch;  // attribute text being converted
};

KCLkpDiDoc::KCLkpDiDoc() {
    SetRootNodeName(u"LKP");
    SetNamespace(u"kxmllkp");
    SetSchemaLocation(u"kxmllkp.xsd");
}

KCLkpDiDoc::~KCLkpDiDoc() = default;

bool KCLkpDiDoc::Attach(KCLkpSettingMap* pSettingMap, Lkp::ScreenResolution* pResolution) {
    m_pSettingMap = pSettingMap;
    m_pResolution = pResolution;
    return true;
}

KCDiData* KCLkpDiDoc::GetDiData() { return nullptr; }

void KCLkpDiDoc::PrepareElement(KCDiElement* pElement) {
    if (pElement != nullptr && !pElement->m_bReading) {
        pElement->m_sNamespace = GetNamespace();
    }
}

void KCLkpDiDoc::Serialize(KCDiElement* pElement) {
    if (pElement == nullptr) {
        return;
    }
    const bool bReading = pElement->m_bReading;
    KCDiElement* pRoot = Child(pElement, kRoot);

    if (m_pResolution != nullptr) {
        KCDiElement* pResolution = Child(Child(pRoot, kGeneral), kResolution);
        ExchangeValue(pResolution, kX, &m_pResolution->m_lX);
        ExchangeValue(pResolution, kY, &m_pResolution->m_lY);
    }
    if (m_pSettingMap == nullptr) {
        return;
    }

    std::vector<LONG> vecIds;
    if (!bReading) {
        m_pSettingMap->GetSettingsVec(&vecIds);
    }
    Names names;
    KCDiElement* pWindows = Child(pRoot, kWindows);
    for (int n = 0; n < std::numeric_limits<int>::max(); ++n) {
        if (!bReading && static_cast<std::size_t>(n) >= vecIds.size()) {
            break;
        }
        KCDiElement* pSetting = Child(pWindows, kSetting, n);
        if (pSetting == nullptr ||
            !ExchangeSetting(pSetting, names, bReading ? 0 : vecIds[static_cast<std::size_t>(n)])) {
            break;
        }
    }
}

bool KCLkpDiDoc::ExchangeSetting(KCDiElement* pSetting, Names& names, LONG lWriteId) {
    const bool bReading = pSetting->m_bReading;
    // Reading builds a new record. Writing exchanges the map's own record: in
    // that direction every exchange only reads its field, so the record is not
    // changed and needs no working clone.
    std::unique_ptr<KCLkpBaseSavedSettings> pNew;
    KCLkpBaseSavedSettings* pRecord = nullptr;
    KCLkpBaseSavedSettings empty;
    if (!bReading) {
        m_lWindowId = lWriteId;
        // Every entry holds a record; one an application nulled writes as empty.
        pRecord = const_cast<KCLkpBaseSavedSettings*>(m_pSettingMap->GetWndSettings(lWriteId));
        if (pRecord == nullptr) {
            pRecord = &empty;
        }
        m_lWindowType = pRecord->GetType();
        // A record of no window kind goes out as a bare record (type 0), which
        // reads back as a top-level window; the list goes on after it.
        if (m_lWindowType != Lkp::eWindow && m_lWindowType != Lkp::eDocked) {
            m_lWindowType = Lkp::eBase;
        }
    }

    if (bReading) {
        // The field also staged the previous pane's dock type; a setting
        // whose windowtype is absent or unreadable must not take that as its
        // kind, so it reads as a bare record: a top-level window.
        m_lWindowType = Lkp::eBase;
    }
    ExchangeAttribute(pSetting, names.windowId, &m_lWindowId, &names.scratch);
    ExchangeAttribute(pSetting, names.windowType, &m_lWindowType, &names.scratch);

    if (bReading) {
        if (m_lWindowType == Lkp::eBase || m_lWindowType == Lkp::eWindow) {
            m_lWindowType = Lkp::eWindow;
            pNew = std::make_unique<PersWndSetting>();
        } else if (m_lWindowType == Lkp::eDocked) {
            pNew = std::make_unique<KCLkpDockedSavedSettings>();
        } else {
            return false;  // an unknown kind ends the list; what was read stays
        }
        pRecord = pNew.get();
        pRecord->m_eType = static_cast<Lkp::EWindowType>(m_lWindowType);
    }

    ExchangeAttribute(pSetting, names.windowName, &pRecord->m_strWindowName);
    ExchangeWindowKind(pSetting, pRecord);
    ExchangeTables(pSetting, names, pRecord);

    if (bReading) {
        // The first setting of an id stays. The new record is handed over
        // rather than cloned: the map then owns it, as if it were its clone.
        auto [it, bInserted] = m_pSettingMap->m_mapSettings.try_emplace(m_lWindowId, nullptr);
        if (bInserted) {
            it->second = pNew.release();
        }
    }
    return true;
}

void KCLkpDiDoc::ExchangeWindowKind(KCDiElement* pSetting, KCLkpBaseSavedSettings* pRecord) {
    // Without LKP_RECT every value keeps its default (and a docked pane's dock
    // type is still 2, see below).
    KCDiElement* pRect = Child(pSetting, kRect);
    ExchangeValue(pRect, kLeft, &pRecord->m_rcWindow.left);
    ExchangeValue(pRect, kTop, &pRecord->m_rcWindow.top);
    ExchangeValue(pRect, kRight, &pRecord->m_rcWindow.right);
    ExchangeValue(pRect, kBottom, &pRecord->m_rcWindow.bottom);

    // The kind's values come from the record's class. A record whose type
    // names a kind its class does not have (a base record copied from a
    // window) writes that kind's defaults.
    if (m_lWindowType == Lkp::eWindow) {
        PersWndSetting fallback;
        auto* pWnd = dynamic_cast<PersWndSetting*>(pRecord);
        ExchangeValue(pRect, kMaximized, &(pWnd ? pWnd : &fallback)->m_bMaximized);
    } else if (m_lWindowType == Lkp::eDocked) {
        KCLkpDockedSavedSettings fallback;
        auto* pDock = dynamic_cast<KCLkpDockedSavedSettings*>(pRecord);
        if (pDock == nullptr) {
            pDock = &fallback;
        }
        const bool bReading = pSetting->m_bReading;
        ExchangeValue(pRect, kDocked, &pDock->m_bDocked);
        // Reading does not load the staging value first: it still holds the
        // window type, 2, which a file without LKP_DOCKTYPE thus gives.
        if (!bReading) {
            m_lWindowType = pDock->m_nDockType;
        }
        ExchangeValue(pRect, kDockType, &m_lWindowType);
        if (bReading) {
            pDock->m_nDockType = m_lWindowType;
        }

        for (auto [name, pField] :
             {std::pair{kPos1, &pDock->m_nPos1}, std::pair{kPos2, &pDock->m_nPos2}}) {
            m_lValue = *pField;
            ExchangeValue(pRect, name, &m_lValue);
            if (bReading) {
                *pField = m_lValue;
            }
        }
        m_dValue = static_cast<double>(pDock->m_fSize1);
        ExchangeValue(pRect, kSize1, &m_dValue);
        m_lValue = pDock->m_nSize2;
        ExchangeValue(pRect, kSize2, &m_lValue);
        if (bReading) {
            pDock->m_fSize1 = NarrowToFloat(m_dValue);
            pDock->m_nSize2 = m_lValue;
        }
    }
}

void KCLkpDiDoc::ExchangeTables(KCDiElement* pSetting, Names& names,
                                KCLkpBaseSavedSettings* pRecord) {
    const bool bReading = pSetting->m_bReading;
    const EntryNames<Lkp::ColumnInfo> columns{
        kColumn, &names.columnId, kWidth, kColPosition, &Lkp::ColumnInfo::m_nWidth, 50};
    const EntryNames<Lkp::RowInfo> rows{
        kRow, &names.rowId, kHeight, kRowPosition, &Lkp::RowInfo::m_nHeight, 30};
    auto it = pRecord->m_mapTables.begin();
    for (int n = 0; n < std::numeric_limits<int>::max(); ++n) {
        if (!bReading && it == pRecord->m_mapTables.end()) {
            break;
        }
        KCDiElement* pTable = Child(pSetting, kTable, n);
        if (pTable == nullptr) {
            break;
        }
        // Reading fills a fresh table; writing reads the record's own.
        Lkp::TableInfo fresh;
        Lkp::TableInfo* pInfo = &fresh;
        if (!bReading) {
            m_strTableId = it->first;
            pInfo = &it->second;
        }
        ExchangeAttribute(pTable, names.tableId, &m_strTableId);
        ExchangeEntries(pTable, columns, &m_lColumnId, &pInfo->m_mapColumns, &names.scratch);
        ExchangeEntries(pTable, rows, &m_lRowId, &pInfo->m_mapRows, &names.scratch);
        if (bReading) {
            fresh.m_nColumns = static_cast<ULONG>(fresh.m_mapColumns.size());
            fresh.m_nRows = static_cast<ULONG>(fresh.m_mapRows.size());
            pRecord->m_mapTables.try_emplace(m_strTableId, std::move(fresh));
        } else {
            ++it;
        }
    }
}
