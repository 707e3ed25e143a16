// The fields of the saved records, listed once for each kind of record: the
// element that holds a field in the settings file, the member that keeps it
// (whose initialiser in the record class is the field's default, a new
// record's value), how two values compare and how the tool prints it. Code that
// treats every field alike walks these lists instead of naming the fields one
// by one: the fuzz targets' round-trip check copies and compares records by
// them, `layoutkeep show` prints them, and tests check that the settings
// document's reader and writer and docs/settings-xml.md have each one. The
// reader and writer themselves stay explicit (file/settings_doc.cpp,
// file/monitor_placement_doc.cpp): the file's order and its reading rules
// are theirs.
//
//   for (const auto& field : Lkp::kDockedFields) out << field.label << ' ' << field.Text(dock);
//   for (const auto& field : Lkp::kColumnFields) field.Copy(from, &to);
//
// Not in the lists is the records' structure, which every reader and writer
// treats by its own rules: window ids, types and names, the tables with their
// ids and counts, column and row ids, the list of places and a desk's
// monitors. A field added to a record goes in its list here, and in the
// reader, the writer and docs/settings-xml.md (tests/file/record_fields_test.cpp
// fails until it is in all three).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "model/monitor_placement.h"
#include "model/saved_settings.h"
#include "model/table_info.h"
#include "platform/wintypes.h"

namespace Lkp {

// What kind of value a field holds, which says how it is compared and printed.
enum class EFieldKind {
    eNumber,  // a whole number (LONG, std::int32_t, UINT): compared by value, printed in decimal
    eFlag,    // bool: compared by value, printed as one of two words
    eReal,    // float: compared bit for bit (0.0 is not -0.0), printed shortest
    eRect,    // RECT in one attribute: compared side by side, printed "left top right bottom"
    eOptionalRect,  // std::optional<RECT>: as eRect when there, else the first flag word
    eDesktopId,     // std::optional<DesktopId>: its GUID text when there, else the first flag word
};

// One field's value, whatever its kind.
struct FieldValue {
    EFieldKind kind = EFieldKind::eNumber;
    std::int64_t number = 0;   // eNumber; eFlag as 0 or 1
    float real = 0.0f;         // eReal
    RECT rect = {0, 0, 0, 0};  // eRect, eOptionalRect
    DesktopId id = {};         // eDesktopId
    bool present = true;       // eOptionalRect, eDesktopId: whether there is a value

    template <class T>
    static constexpr FieldValue Of(T value) {
        FieldValue v;
        if constexpr (std::is_same_v<T, bool>) {
            v.kind = EFieldKind::eFlag;
            v.number = value ? 1 : 0;
        } else if constexpr (std::is_floating_point_v<T>) {
            v.kind = EFieldKind::eReal;
            v.real = value;
        } else if constexpr (std::is_same_v<T, RECT>) {
            v.kind = EFieldKind::eRect;
            v.rect = value;
        } else if constexpr (std::is_same_v<T, std::optional<RECT>>) {
            v.kind = EFieldKind::eOptionalRect;
            v.present = value.has_value();
            if (value) v.rect = *value;
        } else if constexpr (std::is_same_v<T, std::optional<DesktopId>>) {
            v.kind = EFieldKind::eDesktopId;
            v.present = value.has_value();
            if (value) v.id = *value;
        } else {
            static_assert(std::is_integral_v<T>);
            v.number = static_cast<std::int64_t>(value);
        }
        return v;
    }
    template <class T>
    constexpr T As() const {
        if constexpr (std::is_same_v<T, bool>) {
            return number != 0;
        } else if constexpr (std::is_floating_point_v<T>) {
            return real;
        } else if constexpr (std::is_same_v<T, RECT>) {
            return rect;
        } else if constexpr (std::is_same_v<T, std::optional<RECT>>) {
            return present ? std::optional<RECT>(rect) : std::nullopt;
        } else if constexpr (std::is_same_v<T, std::optional<DesktopId>>) {
            return present ? std::optional<DesktopId>(id) : std::nullopt;
        } else {
            return static_cast<T>(number);
        }
    }
};

// Two values of one field alike: numbers and flags by value, reals bit for
// bit except that two NaNs of one sign are alike (a file keeps no payload).
bool SameFieldValue(const FieldValue& a, const FieldValue& b);
// A value as `layoutkeep show` prints it: a number in decimal, a flag as
// flagTexts[0] or [1], a real in its shortest form ("0.25"), a rectangle as
// the file holds it in an attribute ("7 0 7 7"), a desktop id as its GUID,
// a missing one as flagTexts[0].
std::string FieldValueText(const FieldValue& value, const char* const flagTexts[2]);
// A rectangle's four sides in decimal, one space apart, as attributes hold them.
std::string RectText(const RECT& rc);

template <class Record>
struct RecordField {
    // The field's element, from the record's own element (LKP_SETTING,
    // LKP_COLUMN, LKP_ROW, LKP_PLACE or LKP_MONITOR), parts joined by '/';
    // a field held in an attribute ends in '@' and the attribute's name
    // ("LKP_NORMAL@inset"; "@fullscreen" is one of the record's own element).
    std::u16string_view element;
    const char* label;         // in `layoutkeep show`'s text ("dock type"); empty: the value alone
    const char* key;           // in its JSON ("dockType")
    const char* flagTexts[2];  // a flag's words for false and true in the text ("no", "yes")
    EFieldKind kind;
    FieldValue (*get)(const Record&);
    void (*set)(Record&, const FieldValue&);

    bool Same(const Record& a, const Record& b) const { return SameFieldValue(get(a), get(b)); }
    void Copy(const Record& from, Record* pTo) const { set(*pTo, get(from)); }
    std::string Text(const Record& record) const { return FieldValueText(get(record), flagTexts); }
};

namespace detail {

// The member that a path of member pointers leads to: Reach<&A::b, &B::c>(a) is a.b.c.
template <auto First, auto... Rest, class Object>
constexpr auto& Reach(Object& object) {
    if constexpr (sizeof...(Rest) == 0) {
        return object.*First;
    } else {
        return Reach<Rest...>(object.*First);
    }
}

template <class Record, auto... Path>
constexpr RecordField<Record> Field(std::u16string_view element, const char* label, const char* key,
                                    const char* falseText = "no", const char* trueText = "yes") {
    using T = std::remove_cvref_t<decltype(Reach<Path...>(std::declval<Record&>()))>;
    return {element,
            label,
            key,
            {falseText, trueText},
            FieldValue::Of(T{}).kind,
            [](const Record& r) { return FieldValue::Of(Reach<Path...>(r)); },
            [](Record& r, const FieldValue& v) { Reach<Path...>(r) = v.template As<T>(); }};
}

}  // namespace detail

using BaseRecord = KCLkpBaseSavedSettings;

// Every record: the rectangle (the tool prints it as a whole, "(l, t)-(r, b)").
inline constexpr RecordField<BaseRecord> kRectFields[] = {
    detail::Field<BaseRecord, &BaseRecord::m_rcWindow, &RECT::left>(u"LKP_RECT/LKP_LEFT", "left",
                                                                    "left"),
    detail::Field<BaseRecord, &BaseRecord::m_rcWindow, &RECT::top>(u"LKP_RECT/LKP_TOP", "top",
                                                                   "top"),
    detail::Field<BaseRecord, &BaseRecord::m_rcWindow, &RECT::right>(u"LKP_RECT/LKP_RIGHT", "right",
                                                                     "right"),
    detail::Field<BaseRecord, &BaseRecord::m_rcWindow, &RECT::bottom>(u"LKP_RECT/LKP_BOTTOM",
                                                                      "bottom", "bottom"),
};

// A top-level window's record.
inline constexpr RecordField<PersWndSetting> kWindowFields[] = {
    detail::Field<PersWndSetting, &PersWndSetting::m_bMaximized>(u"LKP_RECT/LKP_MAXIMIZED",
                                                                 "maximised", "maximized"),
};

// A docked pane's record.
using DockedRecord = KCLkpDockedSavedSettings;
inline constexpr RecordField<DockedRecord> kDockedFields[] = {
    detail::Field<DockedRecord, &DockedRecord::m_bDocked>(u"LKP_RECT/LKP_DOCKED", "docked",
                                                          "docked"),
    detail::Field<DockedRecord, &DockedRecord::m_nDockType>(u"LKP_RECT/LKP_DOCKTYPE", "dock type",
                                                            "dockType"),
    detail::Field<DockedRecord, &DockedRecord::m_nPos1>(u"LKP_RECT/LKP_POS1", "position 1", "pos1"),
    detail::Field<DockedRecord, &DockedRecord::m_nPos2>(u"LKP_RECT/LKP_POS2", "position 2", "pos2"),
    detail::Field<DockedRecord, &DockedRecord::m_fSize1>(u"LKP_RECT/LKP_SIZE1", "size 1", "size1"),
    detail::Field<DockedRecord, &DockedRecord::m_nSize2>(u"LKP_RECT/LKP_SIZE2", "size 2", "size2"),
};

// A column and a row of a table.
inline constexpr RecordField<ColumnInfo> kColumnFields[] = {
    detail::Field<ColumnInfo, &ColumnInfo::m_nWidth>(u"LKP_WIDTH", "width", "width"),
    detail::Field<ColumnInfo, &ColumnInfo::m_nPosition>(u"LKP_COLPOSITION", "position", "position"),
    detail::Field<ColumnInfo, &ColumnInfo::m_bVisible>(u"LKP_VISIBLE", "", "visible", "hidden",
                                                       "visible"),
};
inline constexpr RecordField<RowInfo> kRowFields[] = {
    detail::Field<RowInfo, &RowInfo::m_nHeight>(u"LKP_HEIGHT", "height", "height"),
    detail::Field<RowInfo, &RowInfo::m_nPosition>(u"LKP_ROWPOSITION", "position", "position"),
    detail::Field<RowInfo, &RowInfo::m_bVisible>(u"LKP_VISIBLE", "", "visible", "hidden",
                                                 "visible"),
};

// A monitor a placement refers to: the place's own and each of its desk's.
inline constexpr RecordField<MonitorRef> kMonitorFields[] = {
    detail::Field<MonitorRef, &MonitorRef::m_rcMonitor, &RECT::left>(u"LKP_LEFT", "left", "left"),
    detail::Field<MonitorRef, &MonitorRef::m_rcMonitor, &RECT::top>(u"LKP_TOP", "top", "top"),
    detail::Field<MonitorRef, &MonitorRef::m_rcMonitor, &RECT::right>(u"LKP_RIGHT", "right",
                                                                      "right"),
    detail::Field<MonitorRef, &MonitorRef::m_rcMonitor, &RECT::bottom>(u"LKP_BOTTOM", "bottom",
                                                                       "bottom"),
    detail::Field<MonitorRef, &MonitorRef::m_uDpi>(u"LKP_DPI", "scale", "dpi"),
};

// A monitor-aware window's place on one arrangement (LKP_PLACE).
inline constexpr RecordField<Placement> kPlacementFields[] = {
    detail::Field<Placement, &Placement::m_rcNormal, &RECT::left>(u"LKP_NORMAL/LKP_LEFT",
                                                                  "normal left", "normalLeft"),
    detail::Field<Placement, &Placement::m_rcNormal, &RECT::top>(u"LKP_NORMAL/LKP_TOP",
                                                                 "normal top", "normalTop"),
    detail::Field<Placement, &Placement::m_rcNormal, &RECT::right>(u"LKP_NORMAL/LKP_RIGHT",
                                                                   "normal right", "normalRight"),
    detail::Field<Placement, &Placement::m_rcNormal, &RECT::bottom>(
        u"LKP_NORMAL/LKP_BOTTOM", "normal bottom", "normalBottom"),
    detail::Field<Placement, &Placement::m_bMaximized>(u"LKP_MAXIMIZED", "maximised", "maximized"),
    detail::Field<Placement, &Placement::m_monitor, &MonitorRef::m_rcMonitor, &RECT::left>(
        u"LKP_MONITOR/LKP_LEFT", "monitor left", "monitorLeft"),
    detail::Field<Placement, &Placement::m_monitor, &MonitorRef::m_rcMonitor, &RECT::top>(
        u"LKP_MONITOR/LKP_TOP", "monitor top", "monitorTop"),
    detail::Field<Placement, &Placement::m_monitor, &MonitorRef::m_rcMonitor, &RECT::right>(
        u"LKP_MONITOR/LKP_RIGHT", "monitor right", "monitorRight"),
    detail::Field<Placement, &Placement::m_monitor, &MonitorRef::m_rcMonitor, &RECT::bottom>(
        u"LKP_MONITOR/LKP_BOTTOM", "monitor bottom", "monitorBottom"),
    detail::Field<Placement, &Placement::m_monitor, &MonitorRef::m_uDpi>(
        u"LKP_MONITOR/LKP_DPI", "monitor scale", "monitorDpi"),
    detail::Field<Placement, &Placement::m_rcInset>(u"LKP_NORMAL@inset", "inset", "inset"),
    detail::Field<Placement, &Placement::m_rcArranged>(u"@arranged", "snapped to", "arranged"),
    detail::Field<Placement, &Placement::m_bFullscreen>(u"@fullscreen", "fullscreen", "fullscreen"),
};

// What a monitor-aware window's record keeps beside its places.
using MonitorPlacedRecord = KCLkpMonitorPlacedSettings;
inline constexpr RecordField<MonitorPlacedRecord> kMonitorPlacedFields[] = {
    detail::Field<MonitorPlacedRecord, &MonitorPlacedRecord::m_rcWindowInset>(
        u"LKP_RECT@inset", "rectangle's inset", "rectInset"),
    detail::Field<MonitorPlacedRecord, &MonitorPlacedRecord::m_desktopId>(
        u"LKP_PLACEMENTS@desktop", "virtual desktop", "desktop", "none"),
};

}  // namespace Lkp
