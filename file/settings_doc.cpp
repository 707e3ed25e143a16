#include "file/settings_doc.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "file/monitor_placement_doc.h"
#include "model/monitor_placement.h"
#include "platform/di/di_element.h"
#include "platform/di/di_shared_string.h"
#include "platform/gen/convert.h"
#include "platform/gen/utf.h"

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

KCDiElement* Container(KCDiElement* pParent, const KCDiName& name, int index = 0) {
    KCDiElement* p = pParent;
    if (p != nullptr) {
        DI::DX::DXchildNoText(name, &p, index);
    }
    return p;
}

// Each routine does nothing on a null element and leaves the field as it
// was when the value is absent. Numbers and flags are parsed from the file's
// own UTF-8 text; only texts that are kept become UTF-16. A value that does
// not convert leaves the field too, and is reported with where it is and what
// it read as (docs/settings-xml.md, "How values are read").

// The walk's place, for what it reports.
struct ReadState {
    std::size_t nRecord = 0;  // index of the LKP_SETTING being read
    std::size_t nKept = 0;    // records handed to the map so far
};

std::string Narrow(std::u16string_view text) { return Gen::Utf16ToUtf8(std::u16string(text)); }

std::string TextOf(LONG l) { return std::to_string(l); }
std::string TextOf(bool b) { return b ? "true" : "false"; }
std::string TextOf(double d) { return Narrow(Gen::convert2str(d)); }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Why a text did not convert: too many digits, or no number at all.
std::string WhyNot(std::string_view t, const LONG*) {
    while (!t.empty() && IsBlank(t.front())) t.remove_prefix(1);
    while (!t.empty() && IsBlank(t.back())) t.remove_suffix(1);
    if (!t.empty() && (t.front() == '-' || t.front() == '+')) t.remove_prefix(1);
    const bool bDigits =
        !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    return bDigits ? "out of range (a signed 32-bit number is due)" : "not a whole number";
}
std::string WhyNot(std::string_view t, const double*) {
    const bool bNumeric = !t.empty() && std::all_of(t.begin(), t.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
    });
    return bNumeric ? "out of range" : "not a number";
}
std::string WhyNot(std::string_view, const bool*) { return "not a flag (true, false, 1 or 0)"; }

// Reports on pAt (the element, or its attribute `field` when bAttribute) with
// the record's index.
void Report(KCDiElement* pAt, const ReadState& state, Gen::FileProblem what, std::string detail,
            std::u16string_view field, std::string_view value, bool bAttribute) {
    if (pAt == nullptr) return;
    Gen::FileIssue* pIssue = pAt->Report(what, std::move(detail), bAttribute ? field : u"");
    if (pIssue != nullptr) {
        pIssue->record = state.nRecord;
        pIssue->field = Narrow(field);
        pIssue->value = std::string(value);
    }
}

// An element's attributes as one pass over them finds them: the values of
// the `count` known names (a null view for one that is absent) and the first
// of the attributes the format has no place for.
struct Attributes {
    static constexpr int kKnown = 3, kMost = 1;  // a sound file has no odd one
    const KCDiName* known = nullptr;
    int count = 0;
    std::string_view values[kKnown];
    KCDiOddAttribute odd[kMost];
    int nOdd = 0;

    Attributes(const KCDiElement* pElement, const KCDiName* pKnown, int nKnown)
        : known(pKnown), count(nKnown) {
        if (pElement != nullptr) {
            nOdd = pElement->AttributesUtf8(known, count, values, odd, kMost);
        }
    }
};

// Reports each attribute of pElement (the element `element`) that the format
// has no place for: a name that is none of the known ones, whose value is not
// read (a misspelt name), and a repeat of a known one, of which the first is
// read. Within a record when pState is given.
void ReportOdd(KCDiElement* pElement, std::string_view element, const Attributes& attributes,
               const ReadState* pState);

// Inline: a sound file has no odd attribute, and every element asks.
inline void ReportOddAttributes(KCDiElement* pElement, std::string_view element,
                                const Attributes& attributes, const ReadState* pState) {
    if (pElement != nullptr && attributes.nOdd != 0) {
        ReportOdd(pElement, element, attributes, pState);
    }
}

void ReportOdd(KCDiElement* pElement, std::string_view element, const Attributes& attributes,
               const ReadState* pState) {
    std::vector<KCDiOddAttribute> odd(
        attributes.odd, attributes.odd + std::min(attributes.nOdd, Attributes::kMost));
    if (attributes.nOdd > Attributes::kMost) {
        odd.resize(static_cast<std::size_t>(attributes.nOdd));
        pElement->OddAttributes(attributes.known, attributes.count, odd.data(), attributes.nOdd);
    }
    for (const KCDiOddAttribute& attribute : odd) {
        const std::string name(attribute.name);
        Gen::FileIssue* pIssue = pElement->ReportAttribute(
            attribute.bRepeated ? Gen::FileProblem::eDuplicate : Gen::FileProblem::eBadValue,
            attribute.bRepeated
                ? "a second " + name + " attribute of " + std::string(element) +
                      ": the first is read"
                : name + " is not an attribute of " + std::string(element) + ": it is not read",
            attribute);
        if (pIssue != nullptr) {
            if (pState != nullptr) pIssue->record = pState->nRecord;
            pIssue->field = name;
            pIssue->value = std::string(attribute.value);
        }
    }
}

// A numeric attribute whose text `text` was found (a null view when absent):
// true when present and converted into *pField; else *pField is unchanged
// and *pbPresent says whether it was there.
bool ReadAttribute(std::string_view text, LONG* pField, bool* pbPresent) {
    *pbPresent = text.data() != nullptr;
    return *pbPresent && Gen::convert(text, pField);
}

// A text attribute; an absent one reads as empty text.
void ReadAttribute(std::string_view text, std::u16string* pField) {
    pField->clear();
    if (text.data() != nullptr) {
        Gen::AppendUtf8AsUtf16(text, pField);
    }
}

// The value of child `name` of pParent, whose text `text` was fetched (a null
// view when there is no such child).
template <class T>
void ReadText(KCDiElement* pParent, std::string_view text, std::u16string_view name, T* pField,
              const ReadState& state) {
    if (text.data() != nullptr && !Gen::convert(text, pField)) {
        Report(Child(pParent, name), state, Gen::FileProblem::eBadValue,
               WhyNot(text, pField) + ", read as " + TextOf(*pField), name, text, false);
    }
}

template <class T>
void ReadValue(KCDiElement* pParent, std::u16string_view name, T* pField, const ReadState& state) {
    std::string_view text;
    DI::DX::DXchildText(name, pParent, 0, &text);  // a null view when absent
    ReadText(pParent, text, name, pField, state);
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
    // Reading: the element, its id attribute, then size, position and
    // visibility, resolved for the read.
    const KCDiName* pResolved = nullptr;
};

// Takes the n-th element until there is none; the first entry of an id
// stays. A missing value element reads as the default layout of the entry's
// id (size, position = id, visible). An entry without a readable id is
// reported and skipped.
template <class Info>
void ReadEntries(KCDiElement* pTable, const EntryNames<Info>& names, std::u16string_view idName,
                 LONG* plId, std::map<ULONG, Info>* pMap, const ReadState& state) {
    const char* kind = std::is_same_v<Info, Lkp::ColumnInfo> ? "column" : "row";
    const KCDiName* pResolved = names.pResolved;
    for (int n = 0; n < std::numeric_limits<int>::max(); ++n) {
        KCDiElement* pEntry = Container(pTable, pResolved[0], n);
        if (pEntry == nullptr) {
            break;
        }
        const Attributes attributes(pEntry, pResolved + 1, 1);
        ReportOddAttributes(pEntry,
                            std::is_same_v<Info, Lkp::ColumnInfo> ? "LKP_COLUMN" : "LKP_ROW",
                            attributes, &state);
        bool bPresent = false;
        const std::string_view text = attributes.values[0];
        if (!ReadAttribute(text, plId, &bPresent)) {
            Report(pEntry, state, Gen::FileProblem::eBadValue,
                   bPresent ? WhyNot(text, plId) + ": the " + kind + " is skipped"
                            : "no " + Narrow(idName) + ": the " + kind + " is skipped",
                   idName, text, bPresent);
            continue;
        }
        Info work = Info::Unsaved(static_cast<ULONG>(*plId));
        std::string_view values[3];
        DI::DX::DXchildTexts(pEntry, pResolved + 2, 3, values);
        ReadText(pEntry, values[0], names.size, &(work.*names.pSize), state);
        ReadText(pEntry, values[1], names.position, &work.m_nPosition, state);
        ReadText(pEntry, values[2], kVisible, &work.m_bVisible, state);
        if (!pMap->try_emplace(static_cast<ULONG>(*plId), work).second) {
            Report(pEntry, state, Gen::FileProblem::eDuplicate,
                   std::string("a second ") + kind + " " +
                       std::to_string(static_cast<ULONG>(*plId)) +
                       " in this table: the first is kept",
                   idName, text, true);
        }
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
    ReadState read;

    // Reading: the names resolved once for the read, in the order the
    // format has them.
    enum { eLeft, eTop, eRight, eBottom, eMaximized };
    enum { eDocked = eMaximized, eDockType, ePos1, ePos2, eSize1, eSize2, eDockedValues };
    KCDiName setting, rect, table, placements;
    KCDiName windowIdName, windowTypeName, windowNameName, tableIdName;
    KCDiName settingAttributes[3];     // windowid, windowtype, windowname
    KCDiName windowRectAttributes[2];  // space, inset (a window record's placements)
    KCDiName window[eMaximized + 1];
    KCDiName docked[eDockedValues];
    KCDiName column[5];  // LKP_COLUMN, columnid, LKP_WIDTH, LKP_COLPOSITION, LKP_VISIBLE
    KCDiName row[5];     // LKP_ROW, rowid, LKP_HEIGHT, LKP_ROWPOSITION, LKP_VISIBLE

    void Resolve(const KCDiElement& e) {
        setting = e.Resolve(kSetting);
        rect = e.Resolve(kRect);
        table = e.Resolve(kTable);
        placements = e.Resolve(Lkp::kPlacementsElement);
        windowIdName = e.Resolve(windowId);
        windowTypeName = e.Resolve(windowType);
        windowNameName = e.Resolve(windowName);
        tableIdName = e.Resolve(tableId);
        settingAttributes[0] = windowIdName;
        settingAttributes[1] = windowTypeName;
        settingAttributes[2] = windowNameName;
        windowRectAttributes[0] = e.Resolve(Lkp::kRectSpace);
        windowRectAttributes[1] = e.Resolve(Lkp::kRectInset);
        const std::u16string_view sides[] = {kLeft, kTop, kRight, kBottom};
        for (int i = 0; i < 4; ++i) window[i] = docked[i] = e.Resolve(sides[i]);
        window[eMaximized] = e.Resolve(kMaximized);
        const std::u16string_view dockedNames[] = {kDocked, kDockType, kPos1,
                                                   kPos2,   kSize1,    kSize2};
        for (int i = eDocked; i < eDockedValues; ++i)
            docked[i] = e.Resolve(dockedNames[i - eDocked]);
        const std::u16string_view columnNames[] = {kColumn, columnId, kWidth, kColPosition,
                                                   kVisible};
        const std::u16string_view rowNames[] = {kRow, rowId, kHeight, kRowPosition, kVisible};
        for (int i = 0; i < 5; ++i) {
            column[i] = e.Resolve(columnNames[i]);
            row[i] = e.Resolve(rowNames[i]);
        }
    }
};

KCLkpDiDoc::KCLkpDiDoc() {
    SetRootNodeName(u"LKP");
    SetNamespace(u"kxmllkp");
    SetSchemaLocation(u"kxmllkp.xsd");
    // The read walks the settings once each, in file order, and keeps them
    // aside until FinishedParsing.
    SetRecords(std::u16string(kWindows), std::u16string(kSetting));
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
// as it is. The record is copied only when the setting has placements.
std::unique_ptr<KCLkpBaseSavedSettings> WithPlacements(
    KCDiElement* pSetting, const KCDiName& placements,
    std::unique_ptr<KCLkpBaseSavedSettings> pRecord) {
    if (Container(pSetting, placements) == nullptr) {
        return pRecord;
    }
    auto pPlaced =
        std::make_unique<KCLkpMonitorPlacedSettings>(static_cast<const PersWndSetting&>(*pRecord));
    if (!Lkp::ReadPlacements(pSetting, pPlaced.get()) || pPlaced->m_vecPlaces.empty()) {
        return pRecord;
    }
    return pPlaced;
}

}  // namespace

void KCLkpDiDoc::FinishedParsing(KCDiElement* pElement) {
    if (pElement == nullptr || !pElement->m_bReading) {
        return;
    }
    if (m_pResolution != nullptr) {
        *m_pResolution = m_resolutionRead;
    }
    if (m_pSettingMap == nullptr) {
        return;
    }
    if (m_pSettingMap->m_mapSettings.empty()) {
        m_pSettingMap->m_mapSettings.swap(m_mapRead.m_mapSettings);
        return;
    }
    // Ids already in the map were refused while reading: every record goes in.
    for (auto& [lId, pRecord] : m_mapRead.m_mapSettings) {
        std::unique_ptr<KCLkpBaseSavedSettings> pOwned(pRecord);
        pRecord = nullptr;
        m_pSettingMap->AdoptNewWndSettings(lId, std::move(pOwned));
    }
    m_mapRead.m_mapSettings.clear();
}

void KCLkpDiDoc::ReadTree(KCDiElement* pRoot) {
    Names names;
    m_mapRead.Clear();
    if (m_pResolution != nullptr) {
        m_resolutionRead = *m_pResolution;
        KCDiElement* pResolution = Container(Container(pRoot, kGeneral), kResolution);
        ReadValue(pResolution, kX, &m_resolutionRead.m_lX, names.read);
        ReadValue(pResolution, kY, &m_resolutionRead.m_lY, names.read);
    }
    if (m_pSettingMap == nullptr) {
        return;
    }
    KCDiElement* pWindows = Container(pRoot, kWindows);
    if (pWindows == nullptr) {
        return;
    }
    names.Resolve(*pWindows);
    ReportOddAttributes(pWindows, "LKP_WINDOWS", Attributes(pWindows, nullptr, 0), nullptr);
    for (int n = 0; n < std::numeric_limits<int>::max(); ++n) {
        KCDiElement* pSetting = Container(pWindows, names.setting, n);
        names.read.nRecord = static_cast<std::size_t>(n);
        if (pSetting == nullptr || !ReadSetting(pSetting, names)) {
            break;
        }
    }
}

bool KCLkpDiDoc::ReadSetting(KCDiElement* pSetting, Names& names) {
    ReadState& state = names.read;
    // An id that is absent or no number skips the record: it cannot be told
    // which window it belongs to. The staging field keeps the last good id.
    const Attributes attributes(pSetting, names.settingAttributes, 3);
    LONG lId = m_lWindowId;
    bool bIdPresent = false;
    const std::string_view idText = attributes.values[0];
    const bool bId = ReadAttribute(idText, &lId, &bIdPresent);
    if (bId) {
        m_lWindowId = lId;
    }

    // The field also staged the previous pane's dock type; a setting whose
    // windowtype is absent or unreadable must not take that as its kind, so
    // it reads as a bare record: a top-level window.
    m_lWindowType = Lkp::eBase;
    bool bPresent = false;
    const std::string_view typeText = attributes.values[1];
    if (!ReadAttribute(typeText, &m_lWindowType, &bPresent) && bPresent) {
        Report(pSetting, state, Gen::FileProblem::eBadValue,
               WhyNot(typeText, &m_lWindowType) + ", read as 0 (a top-level window)", u"windowtype",
               typeText, true);
    }
    // After what decides the record, so that a record stopped at or skipped
    // says so first.
    const auto reportOdd = [&] {
        ReportOddAttributes(pSetting, "LKP_SETTING", attributes, &state);
    };
    if (m_lWindowType != Lkp::eBase && m_lWindowType != Lkp::eWindow &&
        m_lWindowType != Lkp::eDocked) {
        // An unknown kind ends the list; what was read stays.
        const std::size_t nKept = state.nKept;
        Report(pSetting, state, Gen::FileProblem::eDamagedRecord,
               "windowtype " + std::to_string(m_lWindowType) +
                   " is not a window type (0, 1 or 2): reading stops here, " +
                   (nKept == 1 ? std::string("the 1 record") : std::to_string(nKept) + " records") +
                   " before it kept",
               u"windowtype", typeText, true);
        reportOdd();
        return false;
    }
    if (!bId) {
        Report(pSetting, state, Gen::FileProblem::eDamagedRecord,
               (bIdPresent ? WhyNot(idText, &lId) : std::string("no windowid")) +
                   ": the record is skipped",
               u"windowid", idText, true);
        reportOdd();
        return true;
    }
    reportOdd();

    std::unique_ptr<KCLkpBaseSavedSettings> pRecord;
    const bool bWindow = m_lWindowType != Lkp::eDocked;
    if (bWindow) {
        m_lWindowType = Lkp::eWindow;
        auto pWnd = std::make_unique<PersWndSetting>();
        ReadAttribute(attributes.values[2], &pWnd->m_strWindowName);
        KCDiElement* pRect = Container(pSetting, names.rect);
        ReportOddAttributes(pRect, "LKP_RECT", Attributes(pRect, names.windowRectAttributes, 2),
                            &state);
        ReadWindow(pRect, pWnd.get(), names);
        pRecord = std::move(pWnd);
    } else {
        auto pDock = std::make_unique<KCLkpDockedSavedSettings>();
        ReadAttribute(attributes.values[2], &pDock->m_strWindowName);
        KCDiElement* pRect = Container(pSetting, names.rect);
        ReportOddAttributes(pRect, "LKP_RECT", Attributes(pRect, nullptr, 0), &state);
        ReadDocked(pRect, pDock.get(), names);
        pRecord = std::move(pDock);
    }
    ReadTables(pSetting, names, pRecord.get());
    if (bWindow) {
        pRecord = WithPlacements(pSetting, names.placements, std::move(pRecord));
    }
    // The first setting of an id stays.
    if (m_pSettingMap->GetWndSettings(m_lWindowId) == nullptr &&
        m_mapRead.AdoptNewWndSettings(m_lWindowId, std::move(pRecord))) {
        ++state.nKept;
    } else {
        Report(
            pSetting, state, Gen::FileProblem::eDuplicate,
            "a second record of window id " + std::to_string(m_lWindowId) + ": the first is kept",
            u"windowid", idText, true);
    }
    return true;
}

// Without LKP_RECT every value keeps its default. `texts` are those of the
// rectangle's children, in the order of Names::window (or Names::docked).
void KCLkpDiDoc::ReadRect(KCDiElement* pRect, const std::string_view* texts,
                          KCLkpBaseSavedSettings* pRecord, const Names& names) {
    const ReadState& state = names.read;
    ReadText(pRect, texts[Names::eLeft], kLeft, &pRecord->m_rcWindow.left, state);
    ReadText(pRect, texts[Names::eTop], kTop, &pRecord->m_rcWindow.top, state);
    ReadText(pRect, texts[Names::eRight], kRight, &pRecord->m_rcWindow.right, state);
    ReadText(pRect, texts[Names::eBottom], kBottom, &pRecord->m_rcWindow.bottom, state);
}

void KCLkpDiDoc::ReadWindow(KCDiElement* pRect, PersWndSetting* pWnd, const Names& names) {
    std::string_view texts[Names::eMaximized + 1];
    DI::DX::DXchildTexts(pRect, names.window, Names::eMaximized + 1, texts);
    ReadRect(pRect, texts, pWnd, names);
    ReadText(pRect, texts[Names::eMaximized], kMaximized, &pWnd->m_bMaximized, names.read);
}

void KCLkpDiDoc::ReadDocked(KCDiElement* pRect, KCLkpDockedSavedSettings* pDock,
                            const Names& names) {
    const ReadState& state = names.read;
    std::string_view texts[Names::eDockedValues];
    DI::DX::DXchildTexts(pRect, names.docked, Names::eDockedValues, texts);
    ReadRect(pRect, texts, pDock, names);
    ReadText(pRect, texts[Names::eDocked], kDocked, &pDock->m_bDocked, state);
    // The values pass through the staging fields, which keep the last ones read.
    m_lWindowType = kDockTypeWhenAbsent;
    ReadText(pRect, texts[Names::eDockType], kDockType, &m_lWindowType, state);
    pDock->m_nDockType = m_lWindowType;
    for (auto [index, name, pField] : {std::tuple{Names::ePos1, kPos1, &pDock->m_nPos1},
                                       std::tuple{Names::ePos2, kPos2, &pDock->m_nPos2}}) {
        m_lValue = *pField;
        ReadText(pRect, texts[index], name, &m_lValue, state);
        *pField = m_lValue;
    }
    m_dValue = static_cast<double>(pDock->m_fSize1);
    ReadText(pRect, texts[Names::eSize1], kSize1, &m_dValue, state);
    pDock->m_fSize1 = NarrowToFloat(m_dValue);
    if (std::isinf(pDock->m_fSize1) && !std::isinf(m_dValue)) {
        Report(Child(pRect, kSize1), state, Gen::FileProblem::eBadValue,
               std::string("out of the range of a 32-bit float, read as ") +
                   (m_dValue > 0 ? "inf" : "-inf"),
               kSize1, texts[Names::eSize1], false);
    }
    m_lValue = pDock->m_nSize2;
    ReadText(pRect, texts[Names::eSize2], kSize2, &m_lValue, state);
    pDock->m_nSize2 = m_lValue;
}

void KCLkpDiDoc::ReadTables(KCDiElement* pSetting, Names& names, KCLkpBaseSavedSettings* pRecord) {
    const EntryNames<Lkp::ColumnInfo> columns{
        kColumn, &names.columnId, kWidth, kColPosition, &Lkp::ColumnInfo::m_nWidth, names.column};
    const EntryNames<Lkp::RowInfo> rows{
        kRow, &names.rowId, kHeight, kRowPosition, &Lkp::RowInfo::m_nHeight, names.row};
    for (int n = 0; n < std::numeric_limits<int>::max(); ++n) {
        KCDiElement* pTable = Container(pSetting, names.table, n);
        if (pTable == nullptr) {
            break;
        }
        Lkp::TableInfo fresh;
        const Attributes attributes(pTable, &names.tableIdName, 1);
        ReportOddAttributes(pTable, "LKP_TABLE", attributes, &names.read);
        ReadAttribute(attributes.values[0], &m_strTableId);
        ReadEntries(pTable, columns, u"columnid", &m_lColumnId, &fresh.m_mapColumns, names.read);
        ReadEntries(pTable, rows, u"rowid", &m_lRowId, &fresh.m_mapRows, names.read);
        fresh.m_nColumns = static_cast<ULONG>(fresh.m_mapColumns.size());
        fresh.m_nRows = static_cast<ULONG>(fresh.m_mapRows.size());
        if (!pRecord->m_mapTables.try_emplace(m_strTableId, std::move(fresh)).second) {
            Report(pTable, names.read, Gen::FileProblem::eDuplicate,
                   "a second table of this id in the record: the first is kept", u"tableid",
                   Narrow(m_strTableId), true);
        }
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
        Lkp::WritePlacements(pSetting, *pPlaced);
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
