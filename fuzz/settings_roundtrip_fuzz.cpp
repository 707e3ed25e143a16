// Builds a setting map from the input (records of every class and window type,
// monitor-placed windows with their places included,
// any ids, rectangles, names and table ids with NULs, XML-special characters
// and unpaired surrogates, tables with columns and rows, docked values with
// any float bits, null entries), writes it as a settings file in memory and
// reads it back: every field must come back, with only the changes the
// reading rules make (settings_check.h).
//
// Input, front to back (fuzz_input.h): the encoding, the resolution, then
// records until the input ends: the id, a kind byte, the rectangle, the name,
// the kind's values, the tables and, for a monitor-placed window, its places.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz/fuzz_input.h"
#include "fuzz/settings_check.h"
#include "model/monitor_placement.h"

namespace {

// Enough for every rule to meet every other; more only makes each input slower.
constexpr std::size_t kMaxRecords = 16;
constexpr std::size_t kMaxText = 24;

void ReadTables(fuzzinput::Reader& in, KCLkpBaseSavedSettings* pRecord) {
    const int nTables = in.Byte() % 4;
    for (int t = 0; t < nTables; ++t) {
        Lkp::TableInfo& info = pRecord->m_mapTables[in.Text(kMaxText)];
        // Whatever the counts say, reading sets them to the entries read.
        info.m_nColumns = in.U32();
        info.m_nRows = in.U32();
        const std::uint8_t nSizes = in.Byte();
        for (int c = 0; c < nSizes % 8; ++c) {
            Lkp::ColumnInfo& column = info.m_mapColumns[in.U32()];
            column.m_nWidth = in.I32();
            column.m_nPosition = in.I32();
            column.m_bVisible = in.Flag();
        }
        for (int r = 0; r < nSizes / 32; ++r) {
            Lkp::RowInfo& row = info.m_mapRows[in.U32()];
            row.m_nHeight = in.I32();
            row.m_nPosition = in.I32();
            row.m_bVisible = in.Flag();
        }
    }
}

RECT ReadRect(fuzzinput::Reader& in) {
    RECT rc;
    rc.left = in.I32();
    rc.top = in.I32();
    rc.right = in.I32();
    rc.bottom = in.I32();
    return rc;
}

Lkp::MonitorRef ReadMonitor(fuzzinput::Reader& in) {
    Lkp::MonitorRef monitor;
    RECT& rc = monitor.m_rcMonitor;
    rc.left = in.I32();
    rc.top = in.I32();
    rc.right = in.I32();
    rc.bottom = in.I32();
    // Mostly plausible scales, sometimes any 32 bits (0 and those above 2^31-1
    // do not read back).
    monitor.m_uDpi = in.Flag() ? in.U32() : in.U16();
    return monitor;
}

// Up to 10 places (reading keeps 8), each with a desk of up to 3 monitors (a
// desk of none is not read back), an inset, perhaps a snapped rectangle and a
// fullscreen flag; then the record's own inset and perhaps a desktop id.
void ReadPlaces(fuzzinput::Reader& in, KCLkpMonitorPlacedSettings* pRecord) {
    const int nPlaces = in.Byte() % 11;
    for (int n = 0; n < nPlaces; ++n) {
        Lkp::ArrangementPlace entry;
        RECT& rc = entry.m_place.m_rcNormal;
        rc.left = in.I32();
        rc.top = in.I32();
        rc.right = in.I32();
        rc.bottom = in.I32();
        entry.m_place.m_bMaximized = in.Flag();
        entry.m_place.m_monitor = ReadMonitor(in);
        const int nMonitors = in.Byte() % 4;
        for (int m = 0; m < nMonitors; ++m) {
            entry.m_arrangement.push_back(ReadMonitor(in));
        }
        entry.m_place.m_rcInset = ReadRect(in);
        if (in.Flag()) entry.m_place.m_rcArranged = ReadRect(in);
        entry.m_place.m_bFullscreen = in.Flag();
        pRecord->m_vecPlaces.push_back(std::move(entry));
    }
    pRecord->m_rcWindowInset = ReadRect(in);
    if (in.Flag()) {
        Lkp::DesktopId id;
        id.m_dwData1 = in.U32();
        id.m_wData2 = in.U16();
        id.m_wData3 = in.U16();
        for (BYTE& b : id.m_abData4) b = in.Byte();
        pRecord->m_desktopId = id;
    }
}

// One record as the kind byte says: its class (base, window, docked, a null
// entry, or a monitor-placed window) and whether m_eType keeps the class's
// own type, names another valid one or takes any number from the input.
std::unique_ptr<KCLkpBaseSavedSettings> ReadRecord(fuzzinput::Reader& in, bool* pbNull) {
    const std::uint8_t kind = in.Byte();
    *pbNull = kind % 5 == 3;
    std::unique_ptr<KCLkpBaseSavedSettings> pRecord;
    switch (kind % 5) {
        case 1:
            pRecord = std::make_unique<PersWndSetting>();
            break;
        case 2:
            pRecord = std::make_unique<KCLkpDockedSavedSettings>();
            break;
        case 4:
            pRecord = std::make_unique<KCLkpMonitorPlacedSettings>();
            break;
        default:
            pRecord = std::make_unique<KCLkpBaseSavedSettings>();
            break;
    }
    switch ((kind / 5) % 4) {
        case 1:
            pRecord->m_eType = static_cast<Lkp::EWindowType>((pRecord->m_eType + 1) % 3);
            break;
        case 2:
            pRecord->m_eType = static_cast<Lkp::EWindowType>(in.I32());
            break;
        default:
            break;  // the class's own type
    }
    RECT& rc = pRecord->m_rcWindow;
    rc.left = in.I32();
    rc.top = in.I32();
    rc.right = in.I32();
    rc.bottom = in.I32();
    pRecord->m_strWindowName = in.Text(kMaxText);
    if (auto* pWnd = dynamic_cast<PersWndSetting*>(pRecord.get())) {
        pWnd->m_bMaximized = in.Flag();
    } else if (auto* pDock = dynamic_cast<KCLkpDockedSavedSettings*>(pRecord.get())) {
        pDock->m_bDocked = in.Flag();
        pDock->m_nDockType = in.I32();
        pDock->m_nPos1 = in.I32();
        pDock->m_nPos2 = in.I32();
        pDock->m_fSize1 = in.FloatBits();
        pDock->m_nSize2 = in.I32();
    }
    ReadTables(in, pRecord.get());
    if (auto* pPlaced = dynamic_cast<KCLkpMonitorPlacedSettings*>(pRecord.get())) {
        ReadPlaces(in, pPlaced);
    }
    return pRecord;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzinput::Reader in(data, size);
    const std::uint8_t encoding = in.Byte();
    const auto eEncoding = static_cast<DI::ETransformEncoding>(encoding % 3);
    Lkp::ScreenResolution resolution;
    resolution.m_lX = in.I32();
    resolution.m_lY = in.I32();

    KCLkpSettingMap map;
    for (std::size_t n = 0; n < kMaxRecords && !in.Empty(); ++n) {
        const LONG lId = in.I32();
        bool bNull = false;
        std::unique_ptr<KCLkpBaseSavedSettings> pRecord = ReadRecord(in, &bNull);
        if (bNull) {
            // An entry an application nulled: written as an empty bare record.
            KCLkpBaseSavedSettings*& pEntry = map.m_mapSettings[lId];
            delete pEntry;
            pEntry = nullptr;
        } else {
            map.AddWndSettings(lId, pRecord.get());
        }
    }
    fuzzcheck::CheckRoundTrip(map, resolution, eEncoding);
    return 0;
}
