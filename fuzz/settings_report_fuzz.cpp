// Reads arbitrary bytes as a settings file through a real file and checks
// what the reading reports (Lkp::CheckSettingsFile, and the map's and the
// handler's ReadSettingsFileResult):
// - every place it names lies in the file: the offset within it (the end of
//   the file for one cut short), the line and column those counted from the
//   offset;
// - the check and the handler's and the map's reads say the same, problem for
//   problem, and read the same records;
// - a read reported as whole gives what an independent walk of the same bytes
//   with pugixml gives, field by field, from the format's rules
//   (docs/settings-xml.md) and nothing of the library's reader; where the walk
//   finds something the reading should have reported, the check fails too.
//
// The file lives in a folder of this process's own, made for each input and
// removed with everything in it when the input is done.
#include <unistd.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/layoutkeep_handler.h"
#include "file/settings_check.h"
#include "fuzz/settings_check.h"
#include "model/monitor_placement.h"
#include "platform/gen/utf.h"
#include "tests/support/scratch_dir.h"

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path s_folder = [] {
        const char* root = std::getenv("LKP_TEST_TMP");
        const std::filesystem::path base =
            root && *root ? std::filesystem::path(root) : std::filesystem::temp_directory_path();
        return base / ("lkp-settings-report-fuzz-" + std::to_string(::getpid()));
    }();
    return s_folder;
}

void RemoveFolder() {
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
}

// ---- The independent walk -------------------------------------------------

// Why the walk finds that the bytes do not read whole; empty while they do.
std::string g_why;

void NotWhole(const std::string& why) {
    if (g_why.empty()) g_why = why;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view Trimmed(std::string_view t) {
    while (!t.empty() && IsBlank(t.front())) t.remove_prefix(1);
    while (!t.empty() && IsBlank(t.back())) t.remove_suffix(1);
    return t;
}

// A signed 32-bit decimal, optional sign, leading zeros allowed.
bool ParseLong(std::string_view text, LONG* value) {
    std::string_view t = Trimmed(text);
    bool negative = false;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    if (t.empty()) return false;
    long long v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        if (v > 2147483648LL) return false;
    }
    if (negative) v = -v;
    if (v < std::numeric_limits<LONG>::min() || v > std::numeric_limits<LONG>::max()) return false;
    *value = static_cast<LONG>(v);
    return true;
}

bool ParseFlag(std::string_view text, bool* value) {
    const std::string_view t = Trimmed(text);
    if (t == "true" || t == "1") {
        *value = true;
        return true;
    }
    if (t == "false" || t == "0") {
        *value = false;
        return true;
    }
    return false;
}

// At most 128 characters once trimmed, all ASCII.
bool ParseDouble(std::string_view text, double* value) {
    std::string_view t = Trimmed(text);
    if (t.size() > 128) return false;
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty()) return false;
    double d = 0;
    const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
    if (ec != std::errc() || ptr != t.data() + t.size()) return false;
    *value = d;
    return true;
}

// The text of the first child `name` of `parent`: its first text or CDATA
// node. False when there is no such child.
bool TextOf(pugi::xml_node parent, const char* name, std::string_view* text) {
    const pugi::xml_node child = parent.child(name);
    if (!child) return false;
    *text = child.child_value();
    return true;
}

// A value child: absent leaves the field; present, it must parse.
template <class T, class Parse>
void Value(pugi::xml_node parent, const char* name, T* field, Parse parse) {
    std::string_view text;
    if (!parent || !TextOf(parent, name, &text)) return;
    T v{};
    if (!parse(text, &v)) {
        NotWhole(std::string(name) + " does not parse");
        return;
    }
    *field = v;
}

// Into a LONG or an std::int32_t (the docked values), which differ on Windows.
template <class Int>
void Long(pugi::xml_node p, const char* name, Int* f) {
    LONG v = static_cast<LONG>(*f);
    Value(p, name, &v, ParseLong);
    *f = static_cast<Int>(v);
}
void Flag(pugi::xml_node p, const char* name, bool* f) { Value(p, name, f, ParseFlag); }

// The attributes that element `e` may have; any other, or one twice, is
// reported by the reading.
void OnlyAttributes(pugi::xml_node e, std::initializer_list<const char*> known) {
    if (!e) return;
    std::set<std::string> seen;
    for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute()) {
        bool bKnown = false;
        for (const char* k : known) bKnown = bKnown || std::strcmp(k, a.name()) == 0;
        if (!bKnown) NotWhole(std::string("an attribute ") + a.name() + " of " + e.name());
        if (!seen.insert(a.name()).second) NotWhole(std::string("a second ") + a.name());
    }
}

std::u16string Wide(const char* utf8) { return Gen::Utf8ToUtf16(utf8); }

template <class Info>
void Entries(pugi::xml_node table, const char* element, const char* idName, const char* sizeName,
             const char* positionName, LONG Info::*pSize, std::map<ULONG, Info>* pMap) {
    for (pugi::xml_node e = table.child(element); e; e = e.next_sibling(element)) {
        OnlyAttributes(e, {idName});
        LONG lId = 0;
        if (!e.attribute(idName) || !ParseLong(e.attribute(idName).value(), &lId)) {
            NotWhole(std::string("an unreadable ") + idName);
            continue;
        }
        Info info = Info::Unsaved(static_cast<ULONG>(lId));
        Long(e, sizeName, &(info.*pSize));
        Long(e, positionName, &info.m_nPosition);
        Flag(e, "LKP_VISIBLE", &info.m_bVisible);
        if (!pMap->try_emplace(static_cast<ULONG>(lId), info).second) NotWhole("a second entry");
    }
}

void Tables(pugi::xml_node setting, KCLkpBaseSavedSettings* pRecord) {
    for (pugi::xml_node t = setting.child("LKP_TABLE"); t; t = t.next_sibling("LKP_TABLE")) {
        OnlyAttributes(t, {"tableid"});
        Lkp::TableInfo info;
        Entries(t, "LKP_COLUMN", "columnid", "LKP_WIDTH", "LKP_COLPOSITION",
                &Lkp::ColumnInfo::m_nWidth, &info.m_mapColumns);
        Entries(t, "LKP_ROW", "rowid", "LKP_HEIGHT", "LKP_ROWPOSITION", &Lkp::RowInfo::m_nHeight,
                &info.m_mapRows);
        info.m_nColumns = static_cast<ULONG>(info.m_mapColumns.size());
        info.m_nRows = static_cast<ULONG>(info.m_mapRows.size());
        if (!pRecord->m_mapTables.try_emplace(Wide(t.attribute("tableid").value()), info).second) {
            NotWhole("a second table of an id");
        }
    }
}

void Sides(pugi::xml_node rect, RECT* pRc) {
    Long(rect, "LKP_LEFT", &pRc->left);
    Long(rect, "LKP_TOP", &pRc->top);
    Long(rect, "LKP_RIGHT", &pRc->right);
    Long(rect, "LKP_BOTTOM", &pRc->bottom);
}

// Placements: a place is read only with every value there and a number, and
// some monitor in its desk; the first eight read are kept. Not reported.
bool PlaceValue(pugi::xml_node p, const char* name, LONG* v) {
    std::string_view text;
    return p && TextOf(p, name, &text) && ParseLong(text, v);
}

bool PlaceRect(pugi::xml_node p, RECT* rc) {
    return PlaceValue(p, "LKP_LEFT", &rc->left) && PlaceValue(p, "LKP_TOP", &rc->top) &&
           PlaceValue(p, "LKP_RIGHT", &rc->right) && PlaceValue(p, "LKP_BOTTOM", &rc->bottom);
}

bool PlaceMonitor(pugi::xml_node p, Lkp::MonitorRef* m) {
    LONG lDpi = 0;
    if (!p || !PlaceRect(p, &m->m_rcMonitor) || !PlaceValue(p, "LKP_DPI", &lDpi) || lDpi <= 0) {
        return false;
    }
    m->m_uDpi = static_cast<UINT>(lDpi);
    return true;
}

std::vector<Lkp::ArrangementPlace> Places(pugi::xml_node setting) {
    std::vector<Lkp::ArrangementPlace> places;
    const pugi::xml_node all = setting.child("LKP_PLACEMENTS");
    for (pugi::xml_node p = all.child("LKP_PLACE"); p && places.size() < Lkp::kMaxArrangements;
         p = p.next_sibling("LKP_PLACE")) {
        Lkp::ArrangementPlace entry;
        std::string_view text;
        if (!PlaceRect(p.child("LKP_NORMAL"), &entry.m_place.m_rcNormal) ||
            !TextOf(p, "LKP_MAXIMIZED", &text) || !ParseFlag(text, &entry.m_place.m_bMaximized) ||
            !PlaceMonitor(p.child("LKP_MONITOR"), &entry.m_place.m_monitor) ||
            !p.child("LKP_DESK")) {
            continue;
        }
        bool bSound = true;
        int n = 0;
        for (pugi::xml_node m = p.child("LKP_DESK").child("LKP_MONITOR"); m && n < 64;
             m = m.next_sibling("LKP_MONITOR"), ++n) {
            Lkp::MonitorRef monitor;
            bSound = bSound && PlaceMonitor(m, &monitor);
            entry.m_arrangement.push_back(monitor);
        }
        if (!bSound || entry.m_arrangement.empty()) continue;
        Lkp::SortArrangement(&entry.m_arrangement);
        places.push_back(std::move(entry));
    }
    return places;
}

// The map and resolution a whole read of `bytes` gives; g_why says why not
// when the rules make the reading report something.
void Walk(std::string_view bytes, KCLkpSettingMap* pMap, Lkp::ScreenResolution* pResolution) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed =
        doc.load_buffer(bytes.data(), bytes.size(),
                        pugi::parse_default | pugi::parse_doctype | pugi::parse_ws_pcdata_single,
                        pugi::encoding_auto);
    if (!parsed) return NotWhole("does not parse");
    for (pugi::xml_node top = doc.first_child(); top; top = top.next_sibling()) {
        if (top.type() == pugi::node_doctype) return NotWhole("a DOCTYPE");
    }
    const pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), "DI_COMPONENTS") != 0) return NotWhole("another root");
    pugi::xml_node component;
    for (pugi::xml_node c = root.child("DI_COMPONENT"); c && !component;
         c = c.next_sibling("DI_COMPONENT")) {
        const char* id = c.attribute("id").value();
        int n = 0;
        const auto [ptr, ec] = std::from_chars(id, id + std::strlen(id), n);
        if (ec == std::errc() && ptr == id + std::strlen(id) && ptr != id && n == 1) component = c;
    }
    const pugi::xml_node lkp = component.child("LKP");
    if (!lkp) return NotWhole("no component 1 with LKP");
    if (lkp.attribute("xmlns") && std::strcmp(lkp.attribute("xmlns").value(), "kxmllkp") != 0) {
        return NotWhole("another namespace");
    }
    const pugi::xml_node resolution = lkp.child("LKP_GENERAL").child("LKP_RESOLUTION");
    Long(resolution, "LKP_X", &pResolution->m_lX);
    Long(resolution, "LKP_Y", &pResolution->m_lY);
    const pugi::xml_node windows = lkp.child("LKP_WINDOWS");
    OnlyAttributes(windows, {});
    for (pugi::xml_node s = windows.child("LKP_SETTING"); s; s = s.next_sibling("LKP_SETTING")) {
        OnlyAttributes(s, {"windowid", "windowtype", "windowname"});
        LONG lType = 0;
        if (s.attribute("windowtype") && !ParseLong(s.attribute("windowtype").value(), &lType)) {
            NotWhole("a windowtype that is no number");
            lType = 0;
        }
        if (lType != 0 && lType != 1 && lType != 2) return NotWhole("an unknown windowtype");
        LONG lId = 0;
        if (!s.attribute("windowid") || !ParseLong(s.attribute("windowid").value(), &lId)) {
            NotWhole("an unreadable windowid");
            continue;
        }
        const pugi::xml_node rect = s.child("LKP_RECT");
        OnlyAttributes(rect, {});
        std::unique_ptr<KCLkpBaseSavedSettings> pRecord;
        if (lType == 2) {
            auto pDock = std::make_unique<KCLkpDockedSavedSettings>();
            Sides(rect, &pDock->m_rcWindow);
            Flag(rect, "LKP_DOCKED", &pDock->m_bDocked);
            pDock->m_nDockType = 2;
            Long(rect, "LKP_DOCKTYPE", &pDock->m_nDockType);
            Long(rect, "LKP_POS1", &pDock->m_nPos1);
            Long(rect, "LKP_POS2", &pDock->m_nPos2);
            double dSize = 0;
            Value(rect, "LKP_SIZE1", &dSize, ParseDouble);
            if (std::isfinite(dSize) && std::fabs(dSize) > static_cast<double>(FLT_MAX)) {
                NotWhole("a first size beyond a float");
            }
            pDock->m_fSize1 = std::fabs(dSize) > static_cast<double>(FLT_MAX)
                                  ? std::copysign(std::numeric_limits<float>::infinity(),
                                                  static_cast<float>(dSize > 0 ? 1 : -1))
                                  : static_cast<float>(dSize);
            Long(rect, "LKP_SIZE2", &pDock->m_nSize2);
            pRecord = std::move(pDock);
        } else {
            std::vector<Lkp::ArrangementPlace> places = Places(s);
            std::unique_ptr<PersWndSetting> pWnd;
            if (places.empty()) {
                pWnd = std::make_unique<PersWndSetting>();
            } else {
                auto pPlaced = std::make_unique<KCLkpMonitorPlacedSettings>();
                pPlaced->m_vecPlaces = std::move(places);
                pWnd = std::move(pPlaced);
            }
            Sides(rect, &pWnd->m_rcWindow);
            Flag(rect, "LKP_MAXIMIZED", &pWnd->m_bMaximized);
            pRecord = std::move(pWnd);
        }
        pRecord->m_eType = lType == 2 ? Lkp::eDocked : Lkp::eWindow;
        pRecord->m_strWindowName = Wide(s.attribute("windowname").value());
        Tables(s, pRecord.get());
        if (!pMap->AdoptNewWndSettings(lId, std::move(pRecord))) NotWhole("a second record");
    }
}

// ---- The checks -------------------------------------------------------------

void CheckPlaces(const Gen::FileResult& result, std::string_view bytes) {
    for (const Gen::FileIssue& issue : result.issues) {
        if (issue.offset) {
            fuzzcheck::Check(*issue.offset <= bytes.size(), "a place beyond the file");
        }
        if (issue.line || issue.column) {
            fuzzcheck::Check(issue.offset && issue.line && issue.column,
                             "a line and column without their offset");
            int line = 0, column = 0;
            Gen::LineColumnAt(bytes, *issue.offset, &line, &column);
            fuzzcheck::Check(line == *issue.line && column == *issue.column,
                             "the line and column are not the offset's");
        }
    }
}

void CheckSameResults(const Gen::FileResult& a, const Gen::FileResult& b) {
    fuzzcheck::Check(a.issues.size() == b.issues.size(), "the reads report different problems");
    for (std::size_t i = 0; i < a.issues.size(); ++i) {
        const Gen::FileIssue& x = a.issues[i];
        const Gen::FileIssue& y = b.issues[i];
        fuzzcheck::Check(x.what == y.what && x.detail == y.detail && x.offset == y.offset &&
                             x.line == y.line && x.column == y.column && x.record == y.record &&
                             x.field == y.field && x.value == y.value && x.reason == y.reason,
                         "the reads report a problem differently");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzzcheck::g_pfnBeforeAbort = RemoveFolder;
    RemoveFolder();  // whatever a killed run of this process id left
    std::filesystem::create_directories(Folder());
    const std::filesystem::path file = Folder() / "settings.xml";
    lkptest::WriteAll(file, bytes);

    KCLkpSettingMap checked;
    const Lkp::SettingsFileCheck check = Lkp::CheckSettingsFile(file, &checked);
    CheckPlaces(check.result, bytes);
    // (A legacy file's later record of an id replaces the earlier one, and
    // both count as handed to the map.)
    if (check.format == Lkp::ESettingsFormat::eXml) {
        fuzzcheck::Check(check.records == checked.Size(), "the check counts other records");
    }

    KCLkpSettingMap map;
    CheckSameResults(check.result, map.ReadSettingsFileResult(file));
    fuzzcheck::CheckSameMaps(checked, map);
    {
        KCLkpLayoutkeepHandler handler;
        CheckSameResults(check.result, handler.ReadSettingsFileResult(file));
        std::vector<LONG> ids;
        checked.GetSettingsVec(&ids);
        for (LONG lId : ids) {
            fuzzcheck::Check(handler.GetWndSettings(lId) != nullptr, "the handler lacks a record",
                             lId);
        }
    }

    if (check.format == Lkp::ESettingsFormat::eXml) {
        g_why.clear();
        KCLkpSettingMap walked;
        Lkp::ScreenResolution resolution;
        Walk(bytes, &walked, &resolution);
        if (check.result.ok()) {
            if (!g_why.empty()) {
                std::fprintf(stderr, "the walk: %s\n", g_why.c_str());
                fuzzcheck::Check(false, "read as whole, but the rules make it report something");
            }
            fuzzcheck::CheckSameMaps(walked, checked);
            fuzzcheck::Check(resolution.m_lX == check.resolution.m_lX &&
                                 resolution.m_lY == check.resolution.m_lY,
                             "resolution");
        } else if (g_why.empty()) {
            // The walk found nothing to report; the reading's first problem
            // must then be one the walk does not look for.
            fuzzcheck::Check(false, "reported, but the walk finds it whole");
        }
    }
    RemoveFolder();
    return 0;
}
