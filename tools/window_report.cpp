/*
 * Puts into words where each window opened compared with its saved place, and prints the result as
 * a table. ExplainPlacement has to run on a report first, once its saved and opened rectangles are
 * filled in: it sets the reason and the moved flag that PrintWindowTable only reads. The two file
 * writers stand apart from this and hand their bytes to the atomic write helpers.
 */
#include "tools/window_report.h"

#include <algorithm>
#include <ostream>

#include "model/saved_settings.h"
#include "platform/gen/file_ops.h"
#include "platform/gen/utf.h"
#include "platform/rect_equality.h"
#include "tools/number_text.h"
#include "tools/text_table.h"

namespace lkptool {

// Edges 200, 120, 1400, 900 give "(200, 120) 1200x780".
std::string PlaceText(const RECT& rect) {
    std::string text = "(";
    text.append(std::to_string(rect.left)).append(", ").append(std::to_string(rect.top));
    text.append(") ").append(std::to_string(RectWidth(rect))).append("x");
    text.append(std::to_string(RectHeight(rect)));
    return text;
}

void ExplainPlacement(WindowReport* report, PlaceSource source) {
    if (source == PlaceSource::kNone || !report->saved) {
        report->why = "nothing saved: where the application asks";
        return;
    }
    const char* from = source == PlaceSource::kDefault   ? "family default, "
                       : source == PlaceSource::kCascade ? "cascaded from the one before, "
                                                         : "";
    // Decided before any rectangles are compared: a maximised window need not match its saved
    // rectangle, and `moved` stays as it was.
    if (report->savedMaximized) {
        report->why = std::string(from) + "saved maximised";
        return;
    }
    // A child's saved place is in its parent's client area, so it must be compared in those
    // coordinates and not in screen ones.
    const RECT& opened = report->child ? report->openedInParent : report->opened;
    if (opened == *report->saved) {
        if (source == PlaceSource::kDefault) {
            report->why = "nothing of its own: the family's default place";
        } else if (source == PlaceSource::kCascade) {
            report->why = "nothing of its own: cascaded 30 px from the one before";
        } else {
            report->why =
                report->child ? "saved place is in its parent" : "saved place is on a monitor";
        }
        return;
    }
    report->moved = true;
    report->why = std::string(from) + "saved place is outside every work area: falls back to (" +
                  std::to_string(Lkp::g_ptFallbackPos.x) + ", " +
                  std::to_string(Lkp::g_ptFallbackPos.y) + ")";
}

void PrintWindowTable(const std::vector<WindowReport>& windows, std::ostream& out,
                      std::string_view indent, std::size_t width) {
    TextTable table({"window", "id", "saved", "opened at", "why"});
    table.FoldLastColumn();
    for (const WindowReport& w : windows) {
        std::string saved = "-";
        if (w.saved) {
            // A rectangle saved with a maximised place is shown only when it is known to be the
            // normal one.
            saved = !w.savedMaximized ? PlaceText(*w.saved)
                    : w.savedNormal   ? "maximised, normal " + PlaceText(*w.saved)
                                      : "maximised";
        }
        if (w.saved && w.child) saved += " in parent";
        // The note goes in front after " in parent" was added, giving for example "family default
        // (10, 10) 200x100 in parent".
        if (w.saved && !w.savedNote.empty()) saved = w.savedNote + " " + saved;
        // The child test comes first, so a maximised child shows its place in the parent without
        // the word "maximised".
        std::string opened = w.child       ? PlaceText(w.openedInParent) + " in parent"
                             : w.maximized ? "maximised " + PlaceText(w.opened)
                                           : PlaceText(w.opened);
        table.AddRow({Gen::Utf16ToUtf8(w.name), std::to_string(w.id), saved, opened,
                      (w.moved ? "* " : "") + w.why});
    }
    table.Print(out, indent, width);
    // The legend appears once, and only when some row carries the star it explains.
    if (std::any_of(windows.begin(), windows.end(),
                    [](const WindowReport& w) { return w.moved; })) {
        out << indent << "* not at its saved place\n";
    }
}

// Passes on success or failure alone; WriteOutputFileResult keeps the detail.
bool WriteOutputFile(const std::filesystem::path& path, const std::string& bytes) {
    return Gen::WriteFileAtomically(path, bytes);
}

Gen::FileResult WriteOutputFileResult(const std::filesystem::path& path, const std::string& bytes) {
    return Gen::WriteFileAtomicallyResult(path, bytes);
}

}  // namespace lkptool
