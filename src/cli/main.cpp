#include <unistd.h>

#include <iostream>

#include "cli/cli_app.h"
#include "cli/run_interrupt.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    proseloom::InstallInterruptHandler();
    std::vector<std::string> args(argv + 1, argv + argc);
    proseloom::CliStreams io{std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1};
    int code = proseloom::RunCli(args, io);
    std::cout.flush();
    return code;
}
