// Every field list of model/record_fields.h, each with a record that holds
// one value of its kind and the path of that value's element in the
// settings file (from LKP_WINDOWS). The tests that check each field walk the
// lists from here (the document's reader and writer and the docs page in
// tests/file, the tool's listing in tests/tools), so a list added here is
// checked by all of them.
//
//   lkptest::ForEachFieldList([](const auto& list, const auto& fields) {
//       for (const auto& field : fields) { auto rec = list.make(); field.set(*list.find(*rec),
//       ...); }
//   });
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "model/monitor_placement.h"
#include "model/record_fields.h"
#include "model/saved_settings.h"

namespace lkptest {

template <class Record>
struct FieldList {
    const char* name;  // "docked pane"
    // A record holding one value of the list's kind, and how to reach that
    // value in a record (null when the record, read back, has none).
    std::function<std::unique_ptr<KCLkpBaseSavedSettings>()> make;
    std::function<Record*(KCLkpBaseSavedSettings&)> find;
    std::string path;  // of the value's element, to which a field's element is added
};

// A value of the field's kind other than `value`.
inline Lkp::FieldValue OtherValue(Lkp::FieldValue value) {
    switch (value.kind) {
        case Lkp::EFieldKind::eNumber:
            value.number += 17;
            break;
        case Lkp::EFieldKind::eFlag:
            value.number = value.number != 0 ? 0 : 1;
            break;
        case Lkp::EFieldKind::eReal:
            value.real += 0.5f;
            break;
        case Lkp::EFieldKind::eRect:
        case Lkp::EFieldKind::eOptionalRect:
            value.present = true;
            value.rect = {value.rect.left + 17, value.rect.top + 18, value.rect.right + 19,
                          value.rect.bottom - 20};
            break;
        case Lkp::EFieldKind::eDesktopId:
            value.present = true;
            value.id.m_dwData1 += 0x1234ABCD;
            value.id.m_abData4[7] = 0x5A;
            break;
    }
    return value;
}

namespace detail {

template <class T>
T* Cast(KCLkpBaseSavedSettings& record) {
    return dynamic_cast<T*>(&record);
}

inline std::unique_ptr<KCLkpBaseSavedSettings> WindowWithTable() {
    auto pWnd = std::make_unique<PersWndSetting>();
    Lkp::TableInfo& table = pWnd->m_mapTables[u"t"];
    table.m_mapColumns[3] = Lkp::ColumnInfo{120, 1, true};
    table.m_mapRows[4] = Lkp::RowInfo{45, 2, true};
    table.m_nColumns = 1;
    table.m_nRows = 1;
    return pWnd;
}

inline std::unique_ptr<KCLkpBaseSavedSettings> PlacedWindow() {
    auto pPlaced = std::make_unique<KCLkpMonitorPlacedSettings>();
    const Lkp::MonitorRef monitor{{0, 0, 1920, 1080}, 96};
    pPlaced->m_vecPlaces.push_back({{monitor}, {{10, 20, 810, 620}, false, monitor}});
    return pPlaced;
}

inline Lkp::Placement* FirstPlace(KCLkpBaseSavedSettings& record) {
    auto* pPlaced = dynamic_cast<KCLkpMonitorPlacedSettings*>(&record);
    return pPlaced == nullptr || pPlaced->m_vecPlaces.empty() ? nullptr
                                                              : &pPlaced->m_vecPlaces[0].m_place;
}

inline Lkp::MonitorRef* FirstDeskMonitor(KCLkpBaseSavedSettings& record) {
    auto* pPlaced = dynamic_cast<KCLkpMonitorPlacedSettings*>(&record);
    return pPlaced == nullptr || pPlaced->m_vecPlaces.empty() ||
                   pPlaced->m_vecPlaces[0].m_arrangement.empty()
               ? nullptr
               : &pPlaced->m_vecPlaces[0].m_arrangement[0];
}

inline Lkp::TableInfo* Table(KCLkpBaseSavedSettings& record) {
    auto t = record.m_mapTables.find(u"t");
    return t == record.m_mapTables.end() ? nullptr : &t->second;
}

inline Lkp::ColumnInfo* Column(KCLkpBaseSavedSettings& record) {
    Lkp::TableInfo* pTable = Table(record);
    if (pTable == nullptr) return nullptr;
    auto c = pTable->m_mapColumns.find(3);
    return c == pTable->m_mapColumns.end() ? nullptr : &c->second;
}

inline Lkp::RowInfo* Row(KCLkpBaseSavedSettings& record) {
    Lkp::TableInfo* pTable = Table(record);
    if (pTable == nullptr) return nullptr;
    auto r = pTable->m_mapRows.find(4);
    return r == pTable->m_mapRows.end() ? nullptr : &r->second;
}

}  // namespace detail

// Calls visit(list, fields) for every list of model/record_fields.h.
template <class Visit>
void ForEachFieldList(Visit&& visit) {
    using detail::Cast;
    const std::string setting = "LKP_SETTING/";
    const std::string place = setting + "LKP_PLACEMENTS/LKP_PLACE/";
    const auto window = [] { return std::make_unique<PersWndSetting>(); };
    visit(FieldList<KCLkpBaseSavedSettings>{"rectangle", window,
                                            [](KCLkpBaseSavedSettings& r) { return &r; }, setting},
          Lkp::kRectFields);
    visit(FieldList<PersWndSetting>{"window", window, Cast<PersWndSetting>, setting},
          Lkp::kWindowFields);
    visit(
        FieldList<KCLkpDockedSavedSettings>{
            "docked pane", [] { return std::make_unique<KCLkpDockedSavedSettings>(); },
            Cast<KCLkpDockedSavedSettings>, setting},
        Lkp::kDockedFields);
    visit(FieldList<Lkp::ColumnInfo>{"column", detail::WindowWithTable, detail::Column,
                                     setting + "LKP_TABLE/LKP_COLUMN/"},
          Lkp::kColumnFields);
    visit(FieldList<Lkp::RowInfo>{"row", detail::WindowWithTable, detail::Row,
                                  setting + "LKP_TABLE/LKP_ROW/"},
          Lkp::kRowFields);
    visit(FieldList<Lkp::Placement>{"placement", detail::PlacedWindow, detail::FirstPlace, place},
          Lkp::kPlacementFields);
    visit(FieldList<KCLkpMonitorPlacedSettings>{"monitor-aware window", detail::PlacedWindow,
                                                Cast<KCLkpMonitorPlacedSettings>, setting},
          Lkp::kMonitorPlacedFields);
    visit(FieldList<Lkp::MonitorRef>{"monitor of a desk", detail::PlacedWindow,
                                     detail::FirstDeskMonitor, place + "LKP_DESK/LKP_MONITOR/"},
          Lkp::kMonitorFields);
}

}  // namespace lkptest
