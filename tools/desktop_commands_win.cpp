// The Windows build of the tool: render, demo and convert lay windows out on
// the simulated desktop (convert on the monitors it is given), which is the
// Linux backend, so the Windows tool refuses them with a usage error (status
// 2) and says so. show reads on the real screen (there is no desktop to lay
// out): a legacy file's rectangles are judged against the real monitors. Every
// other command works as on Linux.
#include <ostream>

#include "tools/convert_command.h"
#include "tools/demo_command.h"
#include "tools/diagnostics.h"
#include "tools/render_command.h"
#include "tools/screen_setup.h"

namespace lkptool {
namespace {

int Unavailable(const char* command, Console& console) {
    console.err << "layoutkeep: " << command
                << ": not in the Windows build (it lays windows out on the simulated desktop of "
                   "the Linux build)\n";
    return kExitUsage;
}

}  // namespace

void UseScreenOf(const Lkp::ScreenResolution& /*resolution*/) {}

int RunRender(const RenderOptions& /*options*/, Console& console) {
    return Unavailable("render", console);
}

int RunConvert(const ConvertOptions& /*options*/, Console& console) {
    return Unavailable("convert", console);
}

int RunDemo(const DemoOptions& /*options*/, Console& console) {
    return Unavailable("demo", console);
}

}  // namespace lkptool
