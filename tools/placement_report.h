// What the tool says about a window kept by the monitor-aware window class:
// which of its places applies on the desk now, and whether the class had to
// fit or scale it there.
//
//   WindowReport report;
//   DescribeMonitorAwarePlace(record, &report);   // before the window opens
#pragma once

#include "model/monitor_placement.h"
#include "tools/window_report.h"

namespace lkptool {

// Fills `saved`, `savedMaximized`, `savedOnScreen`, `why`, `moved`,
// `otherPlaces` and `referencedMonitors` from the record and the simulated
// desktop as it is now. A record without places is left to ExplainPlacement.
void DescribeMonitorAwarePlace(const KCLkpMonitorPlacedSettings& record, WindowReport* report);

}  // namespace lkptool
