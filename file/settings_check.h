// Reading a settings file, XML or legacy text, once, and saying how it went:
// what the file is, how many records it gave, and every departure from its
// format, as the one result type of the library (Gen::FileResult). The map's
// and the handler's ReadSettingsFileResult are built on it; tools use it to
// check a file.
//
//   Lkp::SettingsFileCheck check = Lkp::CheckSettingsFile(path);
//   if (check.result.IsDamaged()) std::cerr << check.result.Message(path) << '\n';
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

#include "../model/setting_map.h"
#include "../platform/export.h"
#include "../platform/gen/file_ops.h"
#include "../platform/gen/file_result.h"
#include "../platform/wintypes.h"
#include "screen_resolution.h"

namespace Lkp {

enum class ESettingsFormat {
    eNone,    // nothing was read: missing, unreadable, empty, of another kind or malformed XML
    eXml,     // the XML settings file (docs/settings-xml.md)
    eLegacy,  // the legacy text file (docs/legacy-format.md)
};

struct SettingsFileCheck {
    // ok: read whole. IsMissing(): nothing there. Otherwise what went wrong,
    // first the problem that decided what was read (see docs/settings-xml.md,
    // "What reading reports").
    Gen::FileResult result;
    ESettingsFormat format = ESettingsFormat::eNone;
    std::size_t records = 0;      // records the reading handed to the map
    LONG announced = 0;           // legacy only: the record count the file gives
    ScreenResolution resolution;  // as the file records it; 0, 0 when it records none
    // What was at the path: its kind (a folder, a FIFO or a device is not
    // read), which file it was, its size and time. Empty when nothing could
    // be opened there (missing, in use by another program, no permission).
    std::optional<Gen::FileInfo> file;
};

// Reads `file` as the map's ReadSettingsFile would, on the current desktop (the
// legacy off-screen correction depends on its monitors), adding its records to
// *pInto when given (without clearing it: the first record of an id wins in
// XML, the last in the legacy format) or to a scratch map. The file is read
// once. Exceptions from allocation pass to the caller.
LKP_API SettingsFileCheck CheckSettingsFile(const std::filesystem::path& file,
                                            KCLkpSettingMap* pInto = nullptr);

}  // namespace Lkp
