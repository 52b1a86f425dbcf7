// instancehold NAME: takes the program's single-instance lock called NAME,
// prints "held", "busy" or "failed", and keeps it until stdin closes or the
// process is killed.
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/instance.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: instancehold NAME\n");
        return 2;
    }
    auto lock = plat::InstanceLockService().acquire(QString::fromLocal8Bit(argv[1]));
    switch (lock->state()) {
        case plat::InstanceState::First: std::printf("held\n"); break;
        case plat::InstanceState::AlreadyRunning: std::printf("busy\n"); break;
        case plat::InstanceState::Failed: std::printf("failed\n"); break;
    }
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
