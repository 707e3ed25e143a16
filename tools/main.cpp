// The layoutkeep program: a thin entry point over the command code in lkp_tools.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "tools/cli.h"
#include "tools/output_stream.h"
#include "tools/text_table.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    // Standard output goes through a buffer that keeps the reason of a failed
    // write, so that a full disk is reported rather than ignored.
    lkptool::FdOutputBuffer buffer(STDOUT_FILENO);
    std::ostream out(&buffer);
    const int status = lkptool::RunLayoutkeep(args, out, std::cerr, lkptool::TerminalColumns());
    return lkptool::FinishOutput(out, buffer, status, std::cerr);
}
