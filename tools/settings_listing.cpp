/*
 * Prints a settings map in two forms, as indented text for people and as JSON for scripts. Both
 * printers write the file's details and any damage first, then walk the map and hand each record
 * to a routine that adds sections according to the record's dynamic class. The values of windows,
 * docked panes, columns and rows come from field tables used by both forms, so a field added there
 * reaches both. The JSON routines share one JsonWriter and depend on its nesting: some open their
 * own object, others add keys to the one the caller has open.
 */
#include "tools/settings_listing.h"

#include <cstddef>
#include <cstdint>
#include <ostream>

#include "model/monitor_placement.h"
#include "model/record_fields.h"
#include "platform/gen/utf.h"
#include "platform/rect_equality.h"
#include "tools/diagnostics.h"
#include "tools/json_writer.h"
#include "tools/number_text.h"
#include "tools/text_table.h"

namespace lkptool {

namespace {

// The words of the JSON "kind" member, separate from those of RecordKindName: a docked record is
// "docked" here and "docked pane" there. The docked class is tested first, so a record that passes
// both casts counts as docked.
const char* RecordKindKey(const KCLkpBaseSavedSettings& record) {
    if (dynamic_cast<const KCLkpDockedSavedSettings*>(&record)) return "docked";
    if (dynamic_cast<const PersWndSetting*>(&record)) return "window";
    return "base";
}

// "label value", or the value alone for a field without a label.
template <class Record>
std::string FieldText(const Lkp::RecordField<Record>& field, const Record& record) {
    const std::string value = field.Text(record);
    // The label may be empty but not null, since its first character is read. The inner
    // parentheses build a std::string first; label + ' ' alone would move the pointer by 32
    // characters. A label "dock type" with the value "2" gives "dock type 2".
    return *field.label == '\0' ? value : field.label + (' ' + value);
}

// The fields one after the other, ", " between them.
template <class Record, std::size_t N>
void PrintFields(const Lkp::RecordField<Record> (&fields)[N], const Record& record,
                 std::ostream& out) {
    for (std::size_t i = 0; i < N; ++i) {
        out << (i == 0 ? "" : ", ") << FieldText(fields[i], record);
    }
}

// A line named by the first field: "  docked: yes, dock type 2, ...".
template <class Record, std::size_t N>
void PrintFieldLine(const Lkp::RecordField<Record> (&fields)[N], const Record& record,
                    std::ostream& out) {
    // The first field's label names the whole line, so that field needs a label; only the later
    // ones may go without.
    out << "  " << fields[0].label << ": " << fields[0].Text(record);
    for (std::size_t i = 1; i < N; ++i) out << ", " << FieldText(fields[i], record);
    out << '\n';
}

// Each field under its JSON key, in the object being written.
// An inset or a rectangle kept as four sides: {left, top, right, bottom}.
void WriteSidesJson(const RECT& rc, JsonWriter& json) {
    // Adds no width or height, unlike WritePlainRectJson: the sides of an inset are distances, so
    // their differences would mean nothing.
    json.BeginObject()
        .Key("left")
        .Int(rc.left)
        .Key("top")
        .Int(rc.top)
        .Key("right")
        .Int(rc.right)
        .Key("bottom")
        .Int(rc.bottom)
        .EndObject();
}

// Adds members to the object the caller has open and opens none itself, so the keys of a field
// list must not clash with those the caller writes around the call.
template <class Record, std::size_t N>
void WriteFieldsJson(const Lkp::RecordField<Record> (&fields)[N], const Record& record,
                     JsonWriter& json) {
    for (const auto& field : fields) {
        const Lkp::FieldValue value = field.get(record);
        if (!value.present) continue;  // a field that does not apply is left out
        json.Key(field.key);
        // The key is already out, so each kind has to write exactly one value; a new kind without
        // a case here would leave its key without one. Flags travel in value.number, where
        // anything but 0 is true.
        switch (value.kind) {
            case Lkp::EFieldKind::eNumber:
                json.Int(value.number);
                break;
            case Lkp::EFieldKind::eFlag:
                json.Bool(value.number != 0);
                break;
            case Lkp::EFieldKind::eReal:
                json.Float(value.real);
                break;
            case Lkp::EFieldKind::eOptionalRect:
            case Lkp::EFieldKind::eRect:
                WriteSidesJson(value.rect, json);
                break;
            case Lkp::EFieldKind::eDesktopId:
                json.String(Lkp::DesktopIdText(value.id));
                break;
        }
    }
}

void PrintTableText(const std::u16string& id, const Lkp::TableInfo& table, bool withLayouts,
                    std::ostream& out) {
    // The counts are the table's own, not the sizes of its column and row maps, so the number of
    // layouts listed below need not equal them.
    out << "  table " << JsonQuote(id) << ": " << CountText(table.m_nColumns, "column", "columns")
        << ", " << CountText(table.m_nRows, "row", "rows") << "\n";
    if (!withLayouts) return;
    for (const auto& [column, info] : table.m_mapColumns) {
        out << "    column " << column << ": ";
        PrintFields(Lkp::kColumnFields, info, out);
        out << '\n';
    }
    for (const auto& [row, info] : table.m_mapRows) {
        out << "    row " << row << ": ";
        PrintFields(Lkp::kRowFields, info, out);
        out << '\n';
    }
}

// "1920 x 1080 at (0, 0), 150 %, and 2560 x 1440 at (1920, 0), 100 %".
std::string DeskText(const Lkp::Arrangement& desk) {
    std::string text;
    for (std::size_t i = 0; i < desk.size(); ++i) {
        // The separator goes in front of each monitor but the first, and the last one gets ", and
        // " even when there are only two: A, B and C come out as "A, B, and C".
        if (i > 0) text += i + 1 == desk.size() ? ", and " : ", ";
        text += MonitorText(desk[i].m_rcMonitor, desk[i].m_uDpi);
    }
    return text;
}

// Where a window of the monitor-aware class was on each desk it has been
// open on, the most recent first.
// How far the visible frame lies inside a rectangle, side by side.
std::string InsetText(const RECT& inset) {
    return "left " + std::to_string(inset.left) + ", top " + std::to_string(inset.top) +
           ", right " + std::to_string(inset.right) + ", bottom " + std::to_string(inset.bottom);
}

// Prints the part of the text listing that only monitor-placed records have. A zero inset, a
// missing virtual desktop, a missing snap and a fullscreen flag that is off get no line, while the
// JSON form writes the insets and the flag in every case.
void PrintPlacesText(const KCLkpMonitorPlacedSettings& record, std::size_t width,
                     std::ostream& out) {
    const std::size_t count = record.m_vecPlaces.size();
    if (!(record.m_rcWindowInset == RECT{0, 0, 0, 0})) {
        out << "  rectangle's visible frame inset: " << InsetText(record.m_rcWindowInset) << '\n';
    }
    if (record.m_desktopId) {
        out << "  virtual desktop: " << Gen::Utf16ToUtf8(Lkp::DesktopIdText(*record.m_desktopId))
            << '\n';
    }
    out << "  places: " << CountText(count, "desk", "desks")
        << (count > 1 ? ", the most recent first\n" : "\n");
    // Desks are numbered from 1 in their stored order. Nothing is sorted here, so the words "most
    // recent first" hold only as long as the record keeps its places that way.
    for (std::size_t i = 0; i < count; ++i) {
        const Lkp::ArrangementPlace& entry = record.m_vecPlaces[i];
        const Lkp::Placement& place = entry.m_place;
        PrintWrapped(out,
                     "desk " + std::to_string(i + 1) + ", " +
                         CountText(entry.m_arrangement.size(), "monitor", "monitors") + ": " +
                         DeskText(entry.m_arrangement),
                     width, "    ", "      ");
        // A place that is both snapped and fullscreen is described as "from before the snap" here;
        // its fullscreen line still follows below.
        out << "      normal rectangle: " << RectText(place.m_rcNormal)
            << (place.m_rcArranged    ? ", from before the snap"
                : place.m_bFullscreen ? ", from before fullscreen"
                                      : "")
            << '\n';
        if (place.m_rcArranged)
            out << "      snapped to: " << RectText(*place.m_rcArranged) << '\n';
        out << "      maximised: " << (place.m_bMaximized ? "yes" : "no") << '\n';
        if (place.m_bFullscreen) out << "      fullscreen: yes\n";
        if (!(place.m_rcInset == RECT{0, 0, 0, 0})) {
            out << "      visible frame inset: " << InsetText(place.m_rcInset) << '\n';
        }
        // MonitorText gives the scale as a percentage, so the dpi is added behind it, as in "1920
        // x 1080 at (0, 0), 150 % (144 dpi)".
        PrintWrapped(
            out,
            "monitor: " + MonitorText(place.m_monitor.m_rcMonitor, place.m_monitor.m_uDpi) + " (" +
                std::to_string(place.m_monitor.m_uDpi) + " dpi)",
            width, "      ", "        ");
    }
}

// Prints the lines common to all records, with the sections of the record's own classes among
// them. The casts are separate tests, not alternatives, so a record that passes several gets every
// matching section, and the places come last.
void PrintRecordText(LONG id, const KCLkpBaseSavedSettings& record, bool withLayouts,
                     std::size_t width, std::ostream& out) {
    // A real name is put in quotes, so a window that is called (no name) still looks different
    // from one without a name.
    out << RecordKindName(record) << ' ' << IdText(id) << ' '
        << (record.m_strWindowName.empty() ? std::string("(no name)")
                                           : JsonQuote(record.m_strWindowName))
        << '\n';
    out << "  rectangle: " << RectText(record.m_rcWindow) << '\n';
    if (const auto* window = dynamic_cast<const PersWndSetting*>(&record)) {
        PrintFieldLine(Lkp::kWindowFields, *window, out);
    }
    if (const auto* docked = dynamic_cast<const KCLkpDockedSavedSettings*>(&record)) {
        PrintFieldLine(Lkp::kDockedFields, *docked, out);
    }
    if (record.m_mapTables.empty()) out << "  tables: none\n";
    for (const auto& [tableId, table] : record.m_mapTables) {
        PrintTableText(tableId, table, withLayouts, out);
    }
    if (const auto* placed = dynamic_cast<const KCLkpMonitorPlacedSettings*>(&record)) {
        PrintPlacesText(*placed, width, out);
    }
}

void WriteRectJson(const KCLkpBaseSavedSettings& record, JsonWriter& json) {
    json.BeginObject();
    WriteFieldsJson(Lkp::kRectFields, record, json);
    // Width and height are not stored; they are computed from the same rectangle the field list
    // reads, so they cannot disagree with its sides.
    json.Key("width").Int(RectWidth(record.m_rcWindow));
    json.Key("height").Int(RectHeight(record.m_rcWindow));
    json.EndObject();
}

// A rectangle the record lists do not hold (a place's, a monitor's), with the
// same members as a record's "rect".
void WritePlainRectJson(const RECT& rect, JsonWriter& json) {
    json.BeginObject();
    json.Key("left").Int(rect.left);
    json.Key("top").Int(rect.top);
    json.Key("right").Int(rect.right);
    json.Key("bottom").Int(rect.bottom);
    json.Key("width").Int(RectWidth(rect));
    json.Key("height").Int(RectHeight(rect));
    json.EndObject();
}

void WriteMonitorJson(const Lkp::MonitorRef& monitor, JsonWriter& json) {
    json.BeginObject().Key("rect");
    WritePlainRectJson(monitor.m_rcMonitor, json);
    json.Key("dpi").Int(monitor.m_uDpi);
    // Turns dpi into a percentage, rounded to the nearest whole number by adding half the divisor:
    // 144 gives 14448 / 96 = 150, and 110 gives 11048 / 96 = 115, where plain division would give
    // 114. The 64-bit product has room for any 32-bit dpi.
    json.Key("scale").Int((static_cast<std::int64_t>(monitor.m_uDpi) * 100 + 48) / 96);
    json.EndObject();
}

// Adds its members to the record object that WriteRecordJson has open, so it must run before that
// object is closed. "desktop" and "arranged" are written only when there is a value, and a script
// has to allow for their absence.
void WritePlacesJson(const KCLkpMonitorPlacedSettings& record, JsonWriter& json) {
    json.Key("rectInset");
    WriteSidesJson(record.m_rcWindowInset, json);
    if (record.m_desktopId) json.Key("desktop").String(Lkp::DesktopIdText(*record.m_desktopId));
    json.Key("places").BeginArray();
    for (const Lkp::ArrangementPlace& entry : record.m_vecPlaces) {
        json.BeginObject();
        json.Key("desk").BeginArray();
        for (const Lkp::MonitorRef& monitor : entry.m_arrangement) WriteMonitorJson(monitor, json);
        json.EndArray();
        json.Key("normal");
        WritePlainRectJson(entry.m_place.m_rcNormal, json);
        json.Key("maximized").Bool(entry.m_place.m_bMaximized);
        json.Key("monitor");
        WriteMonitorJson(entry.m_place.m_monitor, json);
        if (entry.m_place.m_rcArranged) {
            json.Key("arranged");
            WritePlainRectJson(*entry.m_place.m_rcArranged, json);
        }
        json.Key("fullscreen").Bool(entry.m_place.m_bFullscreen);
        json.Key("inset");
        WriteSidesJson(entry.m_place.m_rcInset, json);
        json.EndObject();
    }
    json.EndArray();
}

void WriteTableJson(const std::u16string& id, const Lkp::TableInfo& table, bool withLayouts,
                    JsonWriter& json) {
    json.BeginObject();
    json.Key("id").String(id);
    json.Key("columns").Int(table.m_nColumns);
    json.Key("rows").Int(table.m_nRows);
    // Without layouts both members are missing rather than empty arrays, so a script can tell
    // layouts that were not asked for from a table that has none.
    if (withLayouts) {
        json.Key("columnLayouts").BeginArray();
        for (const auto& [column, info] : table.m_mapColumns) {
            // The map key becomes "id", and the layout's fields join it in the same object.
            json.BeginObject().Key("id").Int(column);
            WriteFieldsJson(Lkp::kColumnFields, info, json);
            json.EndObject();
        }
        json.EndArray();
        json.Key("rowLayouts").BeginArray();
        for (const auto& [row, info] : table.m_mapRows) {
            json.BeginObject().Key("id").Int(row);
            WriteFieldsJson(Lkp::kRowFields, info, json);
            json.EndObject();
        }
        json.EndArray();
    }
    json.EndObject();
}

// Writes one record as a complete object. Window fields go straight into it beside the fixed
// members, so their keys must differ from "id", "kind", "name" and the rest, while docked fields
// sit in a "dock" object of their own.
void WriteRecordJson(LONG id, const KCLkpBaseSavedSettings& record, bool withLayouts,
                     JsonWriter& json) {
    json.BeginObject();
    json.Key("id").Int(id);
    // A negative id is converted to unsigned before it is written in hex: in 32 bits, -1 becomes
    // 4294967295, whose hex digits are FFFFFFFF.
    json.Key("idHex").Utf8String(HexText(static_cast<ULONG>(id)));
    json.Key("kind").Utf8String(RecordKindKey(record));
    json.Key("windowType").Int(record.GetType());
    json.Key("name").String(record.m_strWindowName);
    json.Key("rect");
    WriteRectJson(record, json);
    if (const auto* window = dynamic_cast<const PersWndSetting*>(&record)) {
        WriteFieldsJson(Lkp::kWindowFields, *window, json);
    }
    if (const auto* docked = dynamic_cast<const KCLkpDockedSavedSettings*>(&record)) {
        json.Key("dock").BeginObject();
        WriteFieldsJson(Lkp::kDockedFields, *docked, json);
        json.EndObject();
    }
    json.Key("tables").BeginArray();
    for (const auto& [tableId, table] : record.m_mapTables) {
        WriteTableJson(tableId, table, withLayouts, json);
    }
    json.EndArray();
    if (const auto* placed = dynamic_cast<const KCLkpMonitorPlacedSettings*>(&record)) {
        WritePlacesJson(*placed, json);
    }
    json.EndObject();
}

// One problem of a reading: what, where (line, column, byte, record) and the
// field and value concerned, each only when known.
void WriteIssueJson(const Gen::FileIssue& issue, JsonWriter& json) {
    json.BeginObject();
    json.Key("problem").Utf8String(Gen::FileProblemText(issue.what));
    json.Key("detail").Utf8String(issue.detail);
    if (issue.line) json.Key("line").Int(*issue.line);
    if (issue.column) json.Key("column").Int(*issue.column);
    if (issue.offset) json.Key("offset").Int(static_cast<std::int64_t>(*issue.offset));
    if (issue.record) json.Key("record").Int(static_cast<std::int64_t>(*issue.record));
    if (!issue.field.empty()) json.Key("field").Utf8String(issue.field);
    // Depends on the field, not on the value: when the field is known, an empty value is still
    // written, so a script sees that it was empty.
    if (!issue.field.empty()) json.Key("value").Utf8String(issue.value);
    json.EndObject();
}

}  // namespace

// Tests the classes in the same order as RecordKindKey; a new record class has to be added to
// both, or the text and JSON forms will disagree about it.
const char* RecordKindName(const KCLkpBaseSavedSettings& record) {
    if (dynamic_cast<const KCLkpDockedSavedSettings*>(&record)) return "docked pane";
    if (dynamic_cast<const PersWndSetting*>(&record)) return "window";
    return "bare record";
}

// Needs listing.map to be set, since the pointer starts out null and is followed here without a
// test. Damage is printed before the windows, so a reader knows the list may be short before going
// through it.
void PrintListingText(const SettingsListing& listing, std::ostream& out) {
    out << "Settings file " << listing.file.string() << " (" << FormatName(listing.format) << ")\n";
    // Only 0 by 0 counts as not recorded; a single zero side is printed as it is. The JSON form
    // makes no such distinction and writes both zeros.
    if (listing.resolution.m_lX == 0 && listing.resolution.m_lY == 0) {
        out << "Screen resolution: not recorded\n";
    } else {
        out << "Screen resolution: " << listing.resolution.m_lX << " x " << listing.resolution.m_lY
            << '\n';
    }
    out << "Saved windows: " << listing.map->Size() << '\n';
    // A legacy reading ends at its first damage, so one note with the byte and the counts covers
    // it. An XML reading can meet several problems and gets one note for each, below.
    if (listing.legacy && !listing.legacy->complete) {
        PrintWrapped(out,
                     "Damaged: " + std::string(Lkp::LegacyStopText(listing.legacy->stop)) +
                         " at byte " + std::to_string(listing.legacy->stopOffset) +
                         "; the windows read before it are listed (" +
                         std::to_string(listing.legacy->records) + " of the " +
                         std::to_string(listing.legacy->announced) + " the file announces)",
                     listing.width, "", "  ");
    }
    if (listing.xml) {
        for (const Gen::FileIssue& issue : listing.xml->issues) {
            PrintWrapped(out, "Damaged: " + OneLine(issue.Describe()), listing.width, "", "  ");
        }
    }
    for (const auto& [id, record] : listing.map->m_mapSettings) {
        out << '\n';
        PrintRecordText(id, *record, listing.withLayouts, listing.width, out);
    }
}

// Writes the whole listing as a single JSON object and, like the text form, needs listing.map to
// be set. The "windows" array is written even when the map is empty.
void PrintListingJson(const SettingsListing& listing, std::ostream& out) {
    JsonWriter json(out);
    json.BeginObject();
    json.Key("file").Utf8String(listing.file.string());
    json.Key("format").Utf8String(listing.format == SettingsFormat::kXml ? "xml" : "legacy");
    json.Key("resolution")
        .BeginObject()
        .Key("width")
        .Int(listing.resolution.m_lX)
        .Key("height")
        .Int(listing.resolution.m_lY)
        .EndObject();
    if (listing.legacy) {
        const Lkp::LegacyReadResult& check = *listing.legacy;
        json.Key("legacy").BeginObject();
        json.Key("announced").Int(check.announced);
        json.Key("read").Int(static_cast<std::int64_t>(check.records));
        json.Key("complete").Bool(check.complete);
        // The reason and the offset mean something only for a reading that stopped early, so a
        // complete one leaves them out.
        if (!check.complete) {
            json.Key("problem").Utf8String(Lkp::LegacyStopText(check.stop));
            json.Key("offset").Int(static_cast<std::int64_t>(check.stopOffset));
        }
        json.EndObject();
    }
    // "problems" is never an empty array: when it is missing, the XML reading met none or there
    // was no XML result to report.
    if (listing.xml && !listing.xml->ok()) {
        json.Key("problems").BeginArray();
        for (const Gen::FileIssue& issue : listing.xml->issues) WriteIssueJson(issue, json);
        json.EndArray();
    }
    json.Key("windows").BeginArray();
    for (const auto& [id, record] : listing.map->m_mapSettings) {
        WriteRecordJson(id, *record, listing.withLayouts, json);
    }
    json.EndArray();
    json.EndObject();
    // Has to come after the outermost object is closed, as the last call on the writer.
    json.Finish();
}

}  // namespace lkptool
