// The Windows build of the tool: render and convert lay windows out on the
// simulated desktop (convert on the monitors it is given), which is the Linux
// backend, so the Windows tool refuses them with a usage error (status 2) and
// says so. The demo runs on the real screen without its laptop part, which
// docks and undocks a simulated laptop. show reads on the real screen (there is no desktop to lay
// out): a legacy file's rectangles are judged against the real monitors. Every
// other command works as on Linux.
#include <ostream>

#include "tools/convert_command.h"
#include "tools/diagnostics.h"
#include "tools/laptop_demo.h"
#include "tools/render_command.h"
#include "tools/screen_setup.h"
#include "tools/text_table.h"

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

std::optional<std::string> RunLaptopDemo(const std::filesystem::path& /*dir*/, std::ostream& out,
                                         std::vector<LaptopRun>* /*runs*/, std::size_t width) {
    out << '\n';
    PrintWrapped(out,
                 "The laptop part of the demo docks and undocks a simulated laptop: left out here.",
                 width);
    return std::nullopt;
}

}  // namespace lkptool
