// Every field of the record lists (model/record_fields.h) is written by the
// settings document under the element its list names, is read back from
// there, and is named in docs/settings-xml.md: a field added to a list and
// forgotten by the writer, the reader or the page fails here.
#include "model/record_fields.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file/settings_file_manager.h"
#include "model/setting_map.h"
#include "platform/gen/convert.h"
#include "platform/gen/utf.h"
#include "tests/support/scratch_dir.h"

namespace {

// Every record goes into its map under this id and is looked up under it after reading.
constexpr LONG kId = 5;

std::string Write(const KCLkpSettingMap& map) {
    Lkp::ScreenResolution resolution{1920, 1080};
    KCLkpDiManager manager(map, &resolution);
    std::string bytes;
    // An EXPECT, since an ASSERT cannot be used in a function that returns a value. After a failed
    // export the later searches in the text find nothing and fail too.
    EXPECT_TRUE(manager.ExportComponentsToBuffer(&bytes, {0, 1}, false, DI::eTransformEncodingUTF8,
                                                 u"", u""));
    return bytes;
}

void Read(const std::string& bytes, KCLkpSettingMap* pMap) {
    Lkp::ScreenResolution resolution;
    KCLkpDiManager manager(pMap, &resolution);
    // Component 1 is the one that holds the settings. The resolution is attached just to receive
    // what the file says and is then dropped.
    EXPECT_TRUE(manager.ImportComponentFromBuffer(bytes, 1));
}

// A value of the field's kind other than `value`.
Lkp::FieldValue Changed(Lkp::FieldValue value) {
    // A field left at its default would pass even if it were never written, because the reader
    // would fill in the same default. Each kind is therefore moved away from the value it has.
    switch (value.kind) {
        case Lkp::EFieldKind::eNumber:
            value.number += 17;
            break;
        case Lkp::EFieldKind::eFlag:
            value.number = value.number != 0 ? 0 : 1;
            break;
        case Lkp::EFieldKind::eReal:
            // A half is exact in binary, so the step adds no rounding of its own to a small value.
            value.real += 0.5f;
            break;
        case Lkp::EFieldKind::eRect:
        case Lkp::EFieldKind::eOptionalRect:
            // An optional rectangle also has to be marked present, or there would be nothing to
            // write. The four edges move by different amounts, so exchanged edges are noticed:
            // {10, 20, 810, 620} becomes {27, 38, 829, 600}.
            value.present = true;
            value.rect = {value.rect.left + 17, value.rect.top + 18, value.rect.right + 19,
                          value.rect.bottom - 20};
            break;
        case Lkp::EFieldKind::eDesktopId:
            value.present = true;
            // Changes the first part and the last byte, so both ends of the id's text are checked.
            value.id.m_dwData1 += 0x1234ABCD;
            value.id.m_abData4[7] = 0x5A;
            break;
    }
    return value;
}

// The text the writer gives a value.
std::string WrittenText(const Lkp::FieldValue& value) {
    switch (value.kind) {
        case Lkp::EFieldKind::eNumber:
            return Gen::Utf16ToUtf8(Gen::convert2str(static_cast<LONG>(value.number)));
        case Lkp::EFieldKind::eFlag:
            return Gen::Utf16ToUtf8(Gen::convert2str(value.number != 0));
        case Lkp::EFieldKind::eReal:
            // The cast picks the conversion for double, so the expected text has the digits of the
            // widened float.
            return Gen::Utf16ToUtf8(Gen::convert2str(static_cast<double>(value.real)));
        case Lkp::EFieldKind::eRect:
        case Lkp::EFieldKind::eOptionalRect:
            return Lkp::RectText(value.rect);
        case Lkp::EFieldKind::eDesktopId:
            return Gen::Utf16ToUtf8(Lkp::DesktopIdText(value.id));
    }
    return {};
}

// The text of the element that `path` ('/' between the names) leads to in
// `xml`, each name looked for after the one before, or of the attribute that
// a last part "@name" (or "element@name") names; nullopt when one is not
// found. The records written here hold one of each element on the way, so
// the first one met is the one meant.
std::optional<std::string> TextAt(std::string_view xml, std::string_view path) {
    // Follows the path from left to right, with the position always moving forward. For "A/B" in
    // "<A x=\"1\"><B>5</B></A>" the first round ends behind the tag of A, the second behind that
    // of B, and the text up to the next '<' is "5".
    std::size_t at = 0;
    std::string attribute;
    // Splits off the attribute first. "A/@n" and "A@n" both leave the path "A" and the attribute
    // "n"; the slash before the sign is removed so that no empty name is left to look for.
    if (const std::size_t sign = path.find('@'); sign != std::string_view::npos) {
        attribute = std::string(path.substr(sign + 1));
        path = path.substr(0, sign);
        if (!path.empty() && path.back() == '/') path.remove_suffix(1);
    }
    while (!path.empty()) {
        if (!attribute.empty() && path.find('/') == std::string_view::npos) {
            // The last element: stay in its start tag for the attribute.
            at = xml.find("<" + std::string(path) + " ", at);
            if (at == std::string_view::npos) return std::nullopt;
            break;
        }
        const std::size_t slash = path.find('/');
        const std::string name(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // A hit can be the beginning of a longer name: a search for "LKP" also meets
        // "<LKP_WINDOWS". Only '>' or a blank behind the name ends the loop, otherwise the search
        // goes on from there.
        for (;;) {
            at = xml.find("<" + name, at);
            if (at == std::string_view::npos) return std::nullopt;
            at += name.size() + 1;
            if (xml[at] == '>' || xml[at] == ' ') break;
        }
        // Skips the rest of the start tag, attributes included, so the next name is looked for in
        // the content.
        at = xml.find('>', at) + 1;
    }
    if (!attribute.empty()) {
        // The end of the tag bounds the search, so an attribute of the same name on a later
        // element is not taken for this one.
        const std::size_t tagEnd = xml.find('>', at);
        // The leading blank makes the name match whole: "id" is not found inside "windowid".
        const std::string key = " " + attribute + "=\"";
        const std::size_t found = xml.find(key, at);
        if (found == std::string_view::npos || found > tagEnd) return std::nullopt;
        const std::size_t begin = found + key.size();
        return std::string(xml.substr(begin, xml.find('"', begin) - begin));
    }
    // The text is returned as it stands in the file, with entities left undecoded, which suits the
    // numbers, flags and ids compared here.
    const std::size_t end = xml.find('<', at);
    return std::string(xml.substr(at, end - at));
}

// Where one list's records live: a record holding one of them, how to reach
// it in a record (null when the record read back has none), and the path of
// its element from the document's LKP_WINDOWS.
template <class Record>
struct Host {
    // Called once per field, so every field starts from a record that no earlier field has
    // changed.
    std::function<std::unique_ptr<KCLkpBaseSavedSettings>()> make;
    // Used twice for each field, on the record made and on the one read back, so it must not add
    // what it does not find.
    std::function<Record*(KCLkpBaseSavedSettings&)> find;
    // Ends in '/', as the element of a field is appended directly.
    std::string path;
};

template <class Record, std::size_t N>
void CheckEveryField(const char* list, const Lkp::RecordField<Record> (&fields)[N],
                     const Host<Record>& host) {
    for (const auto& field : fields) {
        const std::string element = Gen::Utf16ToUtf8(std::u16string(field.element));
        SCOPED_TRACE(std::string(list) + ": " + element);
        std::unique_ptr<KCLkpBaseSavedSettings> pRecord = host.make();
        Record* pHeld = host.find(*pRecord);
        // A failed assertion leaves this function, so the remaining fields of this list go
        // unchecked while the other lists still run.
        ASSERT_NE(pHeld, nullptr);
        const Lkp::FieldValue value = Changed(field.get(*pHeld));
        field.set(*pHeld, value);
        KCLkpSettingMap map;
        // The record stays owned here, as get() gives up nothing; the map has its own.
        map.AddWndSettings(kId, pRecord.get());

        const std::string xml = Write(map);
        // Checked apart from the round trip, because a writer and a reader that agreed on a wrong
        // element would pass the round trip. An element that is not found gives nullopt, which
        // equals no text.
        EXPECT_EQ(TextAt(xml, host.path + element), WrittenText(value)) << "the writer";

        KCLkpSettingMap back;
        Read(xml, &back);
        // The count comes first because the subscript alone would add a null record for an id that
        // is absent.
        KCLkpBaseSavedSettings* pBack =
            back.m_mapSettings.count(kId) ? back.m_mapSettings[kId] : nullptr;
        ASSERT_NE(pBack, nullptr) << "the reader";
        Record* pRead = host.find(*pBack);
        ASSERT_NE(pRead, nullptr) << "the reader";
        EXPECT_TRUE(Lkp::SameFieldValue(field.get(*pRead), value))
            << "the reader gives " << field.Text(*pRead) << " for " << WrittenText(value);
    }
}

template <class T>
T* Cast(KCLkpBaseSavedSettings& record) {
    // Null for a record of another class, which is how a Host reports that the reader built the
    // wrong kind.
    return dynamic_cast<T*>(&record);
}

std::unique_ptr<KCLkpBaseSavedSettings> WindowWithTable() {
    auto pWnd = std::make_unique<PersWndSetting>();
    // The table name and the keys 3 and 4 are what the column and row lookups further down ask
    // for, so both places have to change together.
    Lkp::TableInfo& table = pWnd->m_mapTables[u"t"];
    table.m_mapColumns[3] = Lkp::ColumnInfo{120, 1, true};
    table.m_mapRows[4] = Lkp::RowInfo{45, 2, true};
    table.m_nColumns = 1;
    table.m_nRows = 1;
    return pWnd;
}

std::unique_ptr<KCLkpBaseSavedSettings> PlacedWindow() {
    auto pPlaced = std::make_unique<KCLkpMonitorPlacedSettings>();
    // The monitor goes into the record twice, in the arrangement and in the placement. The monitor
    // check changes the one in the arrangement and reads it under LKP_DESK. One place with one
    // monitor keeps the first match of a path unambiguous.
    const Lkp::MonitorRef monitor{{0, 0, 1920, 1080}, 96};
    pPlaced->m_vecPlaces.push_back({{monitor}, {{10, 20, 810, 620}, false, monitor}});
    return pPlaced;
}

Lkp::Placement* FirstPlace(KCLkpBaseSavedSettings& record) {
    auto* pPlaced = dynamic_cast<KCLkpMonitorPlacedSettings*>(&record);
    // The empty test has to come before the index, since a record can be read back with no place
    // in it.
    return pPlaced == nullptr || pPlaced->m_vecPlaces.empty() ? nullptr
                                                              : &pPlaced->m_vecPlaces[0].m_place;
}

TEST(RecordFields, EachIsWrittenUnderItsElementAndReadBack) {
    const std::string setting = "LKP_SETTING/";
    // These fields belong to the base class, so the record is passed on without a cast and a plain
    // window serves as its holder.
    CheckEveryField(
        "rectangle", Lkp::kRectFields,
        Host<KCLkpBaseSavedSettings>{[] { return std::make_unique<PersWndSetting>(); },
                                     [](KCLkpBaseSavedSettings& r) { return &r; }, setting});
    CheckEveryField("window", Lkp::kWindowFields,
                    Host<PersWndSetting>{[] { return std::make_unique<PersWndSetting>(); },
                                         Cast<PersWndSetting>, setting});
    CheckEveryField(
        "docked pane", Lkp::kDockedFields,
        Host<KCLkpDockedSavedSettings>{[] { return std::make_unique<KCLkpDockedSavedSettings>(); },
                                       Cast<KCLkpDockedSavedSettings>, setting});
    CheckEveryField("column", Lkp::kColumnFields,
                    Host<Lkp::ColumnInfo>{WindowWithTable,
                                          [](KCLkpBaseSavedSettings& r) -> Lkp::ColumnInfo* {
                                              // find() is used in place of the subscript, so that
                                              // a table or column lost on the way gives null and
                                              // is reported, not created with default values. The
                                              // return type is spelled out because a bare nullptr
                                              // and a pointer would not deduce to one type.
                                              auto t = r.m_mapTables.find(u"t");
                                              if (t == r.m_mapTables.end()) return nullptr;
                                              auto c = t->second.m_mapColumns.find(3);
                                              return c == t->second.m_mapColumns.end() ? nullptr
                                                                                       : &c->second;
                                          },
                                          setting + "LKP_TABLE/LKP_COLUMN/"});
    CheckEveryField("row", Lkp::kRowFields,
                    Host<Lkp::RowInfo>{WindowWithTable,
                                       [](KCLkpBaseSavedSettings& r) -> Lkp::RowInfo* {
                                           auto t = r.m_mapTables.find(u"t");
                                           if (t == r.m_mapTables.end()) return nullptr;
                                           auto w = t->second.m_mapRows.find(4);
                                           return w == t->second.m_mapRows.end() ? nullptr
                                                                                 : &w->second;
                                       },
                                       setting + "LKP_TABLE/LKP_ROW/"});
    // Everything below here is reached through the first place of a monitor-aware window.
    const std::string place = setting + "LKP_PLACEMENTS/LKP_PLACE/";
    CheckEveryField("placement", Lkp::kPlacementFields,
                    Host<Lkp::Placement>{PlacedWindow, FirstPlace, place});
    // These fields sit on the record itself, so their path ends at the setting and does not lead
    // into a place.
    CheckEveryField(
        "monitor-aware window", Lkp::kMonitorPlacedFields,
        Host<KCLkpMonitorPlacedSettings>{PlacedWindow, Cast<KCLkpMonitorPlacedSettings>, setting});
    CheckEveryField("monitor of a desk", Lkp::kMonitorFields,
                    Host<Lkp::MonitorRef>{PlacedWindow,
                                          [](KCLkpBaseSavedSettings& r) -> Lkp::MonitorRef* {
                                              auto* p =
                                                  dynamic_cast<KCLkpMonitorPlacedSettings*>(&r);
                                              return p == nullptr || p->m_vecPlaces.empty()
                                                         ? nullptr
                                                         : &p->m_vecPlaces[0].m_arrangement[0];
                                          },
                                          place + "LKP_DESK/LKP_MONITOR/"});
}

template <class Record, std::size_t N>
void CheckNamed(const std::string& page, const Lkp::RecordField<Record> (&fields)[N],
                std::vector<std::string>* pMissing) {
    for (const auto& field : fields) {
        const std::string element = Gen::Utf16ToUtf8(std::u16string(field.element));
        std::size_t begin = 0;
        // Cuts the element at '/' and '@' and checks each part: "A/B@c" gives A, B and c, while
        // "A/@c" has an empty part that is skipped. After the last part begin is one past the
        // size, which ends the loop.
        while (begin <= element.size()) {
            std::size_t end = element.find_first_of("/@", begin);
            if (end == std::string::npos) end = element.size();
            const std::string name = element.substr(begin, end - begin);
            // Missing names are collected so that one run lists them all.
            if (!name.empty() && page.find(name) == std::string::npos) pMissing->push_back(name);
            begin = end + 1;
        }
    }
}

TEST(RecordFields, EachElementIsOnTheSettingsPage) {
    const std::string page =
        lkptest::ReadAll(std::string(LKP_SOURCE_DIR) + "/docs/settings-xml.md");
    ASSERT_FALSE(page.empty());
    std::vector<std::string> missing;
    // Each list needs its own call here and a CheckEveryField call in the test above; a new list
    // is not picked up by itself.
    CheckNamed(page, Lkp::kRectFields, &missing);
    CheckNamed(page, Lkp::kWindowFields, &missing);
    CheckNamed(page, Lkp::kDockedFields, &missing);
    CheckNamed(page, Lkp::kColumnFields, &missing);
    CheckNamed(page, Lkp::kRowFields, &missing);
    CheckNamed(page, Lkp::kPlacementFields, &missing);
    CheckNamed(page, Lkp::kMonitorPlacedFields, &missing);
    CheckNamed(page, Lkp::kMonitorFields, &missing);
    EXPECT_EQ(missing, std::vector<std::string>{});
}

}  // namespace
