// The layoutkeep program: a thin entry point over the command code in lkp_tools.
#include <iostream>
#include <string>
#include <vector>

#include "tools/cli.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    return lkptool::RunLayoutkeep(args, std::cout, std::cerr);
}
