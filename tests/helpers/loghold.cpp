// Opens the diagnostic log for the executable path given and keeps it open
// until its standard input closes: a second running copy, for log tests.
#include <cstdio>
#include <iostream>
#include <string>

#include "host/debug.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    LogFile log(argv[1]);
    std::printf("%s\n", log.isOpen() ? log.path().c_str() : "-");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
