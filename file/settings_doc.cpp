#include "file/settings_doc.h"

#include <cfloat>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "file/monitor_placement_doc.h"
#include "model/monitor_placement.h"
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

// Reading. An element that holds others is handed out without its text,
// which the walk never reads.
KCDiElement* Container(KCDiElement* pParent, std::u16string_view name, int index = 0) {
    KCDiElement* p = pParent;
    if (p != nullptr) {
        DI::DX::DXchildNoText(name, &p, index);
    }
    return p;
}

// Each routine does nothing on a null element and leaves the field
// as it was when the value is absent or does not convert. Numbers and flags
// are parsed from the file's own UTF-8 text; only texts that are kept become
// UTF-16.

void ReadAttribute(const KCDiElement* p, const KCDiSharedString& name, LONG* pField) {
    std::string_view text;
    if (p != nullptr && p->GetAttributeUtf8(name, &text)) {
        Gen::convert(text, pField);
    }
}

// An absent attribute reads as empty text.
void ReadAttribute(const KCDiElement* p, const KCDiSharedString& name, std::u16string* pField) {
    if (p != nullptr) {
        p->GetAttribute(name, pField);
    }
}

template <class T>
void ReadValue(const KCDiElement* pParent, std::u16string_view name, T* pField) {
    std::string_view text;
    if (DI::DX::DXchildText(name, pParent, 0, &text)) {
        Gen::convert(text, pField);
    }
}

// Writing. Each routine does nothing on a null element. An empty string value
// is written as an empty attribute.

void WriteAttribute(KCDiElement* p, const KCDiSharedString& name, LONG lValue) {
    if (p != nullptr) {
        p->AddAttribute({name, KCDiSharedString(Gen::convert2str(lValue))});
    }
}

void WriteAttribute(KCDiElement* p, const KCDiSharedString& name, const std::u16string& strValue) {
    if (p != nullptr) {
        p->AddAttribute({name, KCDiSharedString(strValue)});
    }
}

template <class T>
void WriteValue(KCDiElement* pParent, std::u16string_view name, const T& value) {
    if (pParent == nullptr) {
        return;
    }
    std::u16string text = Gen::convert2str(value);
    if (!text.empty()) {
        Child(pParent, name)->m_strText = std::move(text);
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

// A docked pane whose file gives no dock type reads with this one.
constexpr LONG kDockTypeWhenAbsent = 2;

// Column and row entries share one walk; Info is ColumnInfo or RowInfo.
template <class Info>
struct EntryNames {
    std::u16string_view element;
    const KCDiSharedString* pIdAttribute;
    std::u16string_view size;
    std::u16string_view position;
    LONG Info::*pSize;
};

// Takes the n-th element until there is none; the first entry of an id
// stays. A missing value element reads as the default layout of the entry's
// id (size, position = id, visible).
template <class Info>
void ReadEntries(KCDiElement* pTable, const EntryNames<Info>& names, LONG* plId,
                 std::map<ULONG, Info>* pMap) {
    for (int n = 0; n < std::numeric_limits<int>::max(); ++n) {
        KCDiElement* pEntry = Container(pTable, names.element, n);
        if (pEntry == nullptr) {
            break;
        }
        ReadAttribute(pEntry, *names.pIdAttribute, plId);
        Info work = Info::Unsaved(static_cast<ULONG>(*plId));
        ReadValue(pEntry, names.size, &(work.*names.pSize));
        ReadValue(pEntry, names.position, &work.m_nPosition);
        ReadValue(pEntry, kVisible, &work.m_bVisible);
        pMap->try_emplace(static_cast<ULONG>(*plId), work);
    }
}

// One element per entry, in ascending id order.
template <class Info>
void WriteEntries(KCDiElement* pTable, const EntryNames<Info>& names, LONG* plId,
                  const std::map<ULONG, Info>& map) {
    int n = 0;
    for (const auto& [id, info] : map) {
        KCDiElement* pEntry = Child(pTable, names.element, n++);
        *plId = static_cast<LONG>(id);  // ids above 2^31-1 travel as negatives
        WriteAttribute(pEntry, *names.pIdAttribute, *plId);
        WriteValue(pEntry, names.size, info.*names.pSize);
        WriteValue(pEntry, names.position, info.m_nPosition);
        WriteValue(pEntry, kVisible, info.m_bVisible);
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
};

KCLkpDiDoc::KCLkpDiDoc() {
    SetRootNodeName(u"LKP");
    SetNamespace(u"kxmllkp");
    SetSchemaLocation(u"kxmllkp.xsd");
}

KCLkpDiDoc::~KCLkpDiDoc() = default;

bool KCLkpDiDoc::Attach(KCLkpSettingMap* pSettingMap, Lkp::ScreenResolution* pResolution) {
    m_pSettingMap = pSettingMap;
    m_pSourceMap = nullptr;
    m_pResolution = pResolution;
    return true;
}

bool KCLkpDiDoc::AttachSource(const KCLkpSettingMap* pSourceMap,
                              Lkp::ScreenResolution* pResolution) {
    m_pSettingMap = nullptr;
    m_pSourceMap = pSourceMap;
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
    KCDiElement* pRoot = Child(pElement, kRoot);
    if (pElement->m_bReading) {
        ReadTree(pRoot);
    } else {
        WriteTree(pRoot);
    }
}

// ---- Reading -------------------------------------------------------------

namespace {

// A window record whose setting carries placements (written for a
// monitor-aware window) becomes a KCLkpMonitorPlacedSettings; any other stays
// as it is.
std::unique_ptr<KCLkpBaseSavedSettings> WithPlacements(
    KCDiElement* pSetting, std::unique_ptr<KCLkpBaseSavedSettings> pRecord) {
    std::vector<Lkp::ArrangementPlace> places;
    if (!Lkp::ReadPlacements(pSetting, &places) || places.empty()) {
        return pRecord;
    }
    auto pPlaced =
        std::make_unique<KCLkpMonitorPlacedSettings>(static_cast<const PersWndSetting&>(*pRecord));
    pPlaced->m_vecPlaces = std::move(places);
    return pPlaced;
}

}  // namespace

void KCLkpDiDoc::ReadTree(KCDiElement* pRoot) {
    if (m_pResolution != nullptr) {
        KCDiElement* pResolution = Container(Container(pRoot, kGeneral), kResolution);
        ReadValue(pResolution, kX, &m_pResolution->m_lX);
        ReadValue(pResolution, kY, &m_pResolution->m_lY);
    }
    if (m_pSettingMap == nullptr) {
        return;
    }
    Names names;
    KCDiElement* pWindows = Container(pRoot, kWindows);
    for (int n = 0; n < std::numeric_limits<int>::max(); ++n) {
        KCDiElement* pSetting = Container(pWindows, kSetting, n);
        if (pSetting == nullptr || !ReadSetting(pSetting, names)) {
            break;
        }
    }
}

bool KCLkpDiDoc::ReadSetting(KCDiElement* pSetting, Names& names) {
    // The field also staged the previous pane's dock type; a setting whose
    // windowtype is absent or unreadable must not take that as its kind, so
    // it reads as a bare record: a top-level window.
    m_lWindowType = Lkp::eBase;
    ReadAttribute(pSetting, names.windowId, &m_lWindowId);
    ReadAttribute(pSetting, names.windowType, &m_lWindowType);

    std::unique_ptr<KCLkpBaseSavedSettings> pRecord;
    const bool bWindow = m_lWindowType == Lkp::eBase || m_lWindowType == Lkp::eWindow;
    if (bWindow) {
        m_lWindowType = Lkp::eWindow;
        auto pWnd = std::make_unique<PersWndSetting>();
        ReadAttribute(pSetting, names.windowName, &pWnd->m_strWindowName);
        ReadWindow(Container(pSetting, kRect), pWnd.get());
        pRecord = std::move(pWnd);
    } else if (m_lWindowType == Lkp::eDocked) {
        auto pDock = std::make_unique<KCLkpDockedSavedSettings>();
        ReadAttribute(pSetting, names.windowName, &pDock->m_strWindowName);
        ReadDocked(Container(pSetting, kRect), pDock.get());
        pRecord = std::move(pDock);
    } else {
        return false;  // an unknown kind ends the list; what was read stays
    }
    ReadTables(pSetting, names, pRecord.get());
    if (bWindow) {
        pRecord = WithPlacements(pSetting, std::move(pRecord));
    }
    // The first setting of an id stays.
    m_pSettingMap->AdoptNewWndSettings(m_lWindowId, std::move(pRecord));
    return true;
}

// Without LKP_RECT every value keeps its default.
void KCLkpDiDoc::ReadRect(KCDiElement* pRect, KCLkpBaseSavedSettings* pRecord) {
    ReadValue(pRect, kLeft, &pRecord->m_rcWindow.left);
    ReadValue(pRect, kTop, &pRecord->m_rcWindow.top);
    ReadValue(pRect, kRight, &pRecord->m_rcWindow.right);
    ReadValue(pRect, kBottom, &pRecord->m_rcWindow.bottom);
}

void KCLkpDiDoc::ReadWindow(KCDiElement* pRect, PersWndSetting* pWnd) {
    ReadRect(pRect, pWnd);
    ReadValue(pRect, kMaximized, &pWnd->m_bMaximized);
}

void KCLkpDiDoc::ReadDocked(KCDiElement* pRect, KCLkpDockedSavedSettings* pDock) {
    ReadRect(pRect, pDock);
    ReadValue(pRect, kDocked, &pDock->m_bDocked);
    // The values pass through the staging fields, which keep the last ones read.
    m_lWindowType = kDockTypeWhenAbsent;
    ReadValue(pRect, kDockType, &m_lWindowType);
    pDock->m_nDockType = m_lWindowType;
    for (auto [name, pField] :
         {std::pair{kPos1, &pDock->m_nPos1}, std::pair{kPos2, &pDock->m_nPos2}}) {
        m_lValue = *pField;
        ReadValue(pRect, name, &m_lValue);
        *pField = m_lValue;
    }
    m_dValue = static_cast<double>(pDock->m_fSize1);
    ReadValue(pRect, kSize1, &m_dValue);
    pDock->m_fSize1 = NarrowToFloat(m_dValue);
    m_lValue = pDock->m_nSize2;
    ReadValue(pRect, kSize2, &m_lValue);
    pDock->m_nSize2 = m_lValue;
}

void KCLkpDiDoc::ReadTables(KCDiElement* pSetting, Names& names, KCLkpBaseSavedSettings* pRecord) {
    const EntryNames<Lkp::ColumnInfo> columns{kColumn, &names.columnId, kWidth, kColPosition,
                                              &Lkp::ColumnInfo::m_nWidth};
    const EntryNames<Lkp::RowInfo> rows{kRow, &names.rowId, kHeight, kRowPosition,
                                        &Lkp::RowInfo::m_nHeight};
    for (int n = 0; n < std::numeric_limits<int>::max(); ++n) {
        KCDiElement* pTable = Container(pSetting, kTable, n);
        if (pTable == nullptr) {
            break;
        }
        Lkp::TableInfo fresh;
        ReadAttribute(pTable, names.tableId, &m_strTableId);
        ReadEntries(pTable, columns, &m_lColumnId, &fresh.m_mapColumns);
        ReadEntries(pTable, rows, &m_lRowId, &fresh.m_mapRows);
        fresh.m_nColumns = static_cast<ULONG>(fresh.m_mapColumns.size());
        fresh.m_nRows = static_cast<ULONG>(fresh.m_mapRows.size());
        pRecord->m_mapTables.try_emplace(m_strTableId, std::move(fresh));  // the first stays
    }
}

// ---- Writing -------------------------------------------------------------

void KCLkpDiDoc::WriteTree(KCDiElement* pRoot) {
    if (m_pResolution != nullptr) {
        KCDiElement* pResolution = Child(Child(pRoot, kGeneral), kResolution);
        WriteValue(pResolution, kX, m_pResolution->m_lX);
        WriteValue(pResolution, kY, m_pResolution->m_lY);
    }
    const KCLkpSettingMap* pMap = m_pSourceMap != nullptr ? m_pSourceMap : m_pSettingMap;
    if (pMap == nullptr) {
        return;
    }
    Names names;
    KCDiElement* pWindows = Child(pRoot, kWindows);
    const KCLkpBaseSavedSettings empty;
    int n = 0;
    for (const auto& [lId, pRecord] : pMap->m_mapSettings) {
        // Every entry holds a record; one an application nulled writes as empty.
        WriteSetting(Child(pWindows, kSetting, n++), names, lId,
                     pRecord != nullptr ? *pRecord : empty);
    }
}

void KCLkpDiDoc::WriteSetting(KCDiElement* pSetting, Names& names, LONG lId,
                              const KCLkpBaseSavedSettings& record) {
    m_lWindowId = lId;
    m_lWindowType = record.GetType();
    // A record of no window kind goes out as a bare record (type 0), which
    // reads back as a top-level window; the list goes on after it.
    if (m_lWindowType != Lkp::eWindow && m_lWindowType != Lkp::eDocked) {
        m_lWindowType = Lkp::eBase;
    }
    WriteAttribute(pSetting, names.windowId, m_lWindowId);
    WriteAttribute(pSetting, names.windowType, m_lWindowType);
    WriteAttribute(pSetting, names.windowName, record.m_strWindowName);

    KCDiElement* pRect = Child(pSetting, kRect);
    WriteValue(pRect, kLeft, record.m_rcWindow.left);
    WriteValue(pRect, kTop, record.m_rcWindow.top);
    WriteValue(pRect, kRight, record.m_rcWindow.right);
    WriteValue(pRect, kBottom, record.m_rcWindow.bottom);
    // The kind's values come from the record's class. A record whose type
    // names a kind its class does not have (a base record copied from a
    // window) writes that kind's defaults.
    if (m_lWindowType == Lkp::eWindow) {
        const auto* pWnd = dynamic_cast<const PersWndSetting*>(&record);
        WriteValue(pRect, kMaximized, pWnd != nullptr && pWnd->m_bMaximized);
    } else if (m_lWindowType == Lkp::eDocked) {
        const KCLkpDockedSavedSettings fallback;
        const auto* pDock = dynamic_cast<const KCLkpDockedSavedSettings*>(&record);
        WriteDocked(pRect, pDock != nullptr ? *pDock : fallback);
    }
    WriteTables(pSetting, names, record);
    if (const auto* pPlaced = dynamic_cast<const KCLkpMonitorPlacedSettings*>(&record)) {
        Lkp::WritePlacements(pSetting, pPlaced->m_vecPlaces);
    }
}

void KCLkpDiDoc::WriteDocked(KCDiElement* pRect, const KCLkpDockedSavedSettings& dock) {
    // The values pass through the staging fields, which keep the last ones written.
    WriteValue(pRect, kDocked, dock.m_bDocked);
    m_lWindowType = dock.m_nDockType;
    WriteValue(pRect, kDockType, m_lWindowType);
    for (auto [name, lField] : {std::pair{kPos1, dock.m_nPos1}, std::pair{kPos2, dock.m_nPos2}}) {
        m_lValue = lField;
        WriteValue(pRect, name, m_lValue);
    }
    m_dValue = static_cast<double>(dock.m_fSize1);
    WriteValue(pRect, kSize1, m_dValue);
    m_lValue = dock.m_nSize2;
    WriteValue(pRect, kSize2, m_lValue);
}

void KCLkpDiDoc::WriteTables(KCDiElement* pSetting, Names& names,
                             const KCLkpBaseSavedSettings& record) {
    const EntryNames<Lkp::ColumnInfo> columns{kColumn, &names.columnId, kWidth, kColPosition,
                                              &Lkp::ColumnInfo::m_nWidth};
    const EntryNames<Lkp::RowInfo> rows{kRow, &names.rowId, kHeight, kRowPosition,
                                        &Lkp::RowInfo::m_nHeight};
    int n = 0;
    for (const auto& [strTableId, info] : record.m_mapTables) {
        KCDiElement* pTable = Child(pSetting, kTable, n++);
        m_strTableId = strTableId;
        WriteAttribute(pTable, names.tableId, m_strTableId);
        WriteEntries(pTable, columns, &m_lColumnId, info.m_mapColumns);
        WriteEntries(pTable, rows, &m_lRowId, info.m_mapRows);
    }
}
