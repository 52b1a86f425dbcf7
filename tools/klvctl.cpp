// klvctl: the setup protocol from the command line (see --help).
#include <QCoreApplication>
#include <cstdlib>
#include <iostream>

#include "host/debug.h"
#include "host/iphelp.h"
#include "platform/platform.h"
#include "tools/klvctl_core.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    klvctl::Options o;
    std::string error;
    if (!klvctl::ParseArgs(args, o, error)) {
        std::cerr << "klvctl: " << error << "\nTry 'klvctl --help'.\n";
        return klvctl::kUsage;
    }
    if (o.help) {
        std::cout << klvctl::HelpText();
        return klvctl::kDone;
    }
    if (!o.havePassword)
        if (const char* env = std::getenv("KLV_PASSWORD")) o.password = env;
    if (o.password.size() > 255) {
        std::cerr << "klvctl: the password is too long\n";
        return klvctl::kUsage;
    }

    QCoreApplication app(argc, argv);
    if (!o.logFile.empty()) {
        auto* log = new LogFile(LogFile::AtPath{}, o.logFile);
        if (!log->isOpen()) {
            std::cerr << "klvctl: cannot write the log file '" << o.logFile << "'\n";
            delete log;
            return klvctl::kUsage;
        }
        InstallLog(log);
    }
    // Ctrl-C and SIGTERM end the command cleanly: the temporary addresses
    // are removed and the device is logged out of.
    plat::WatchTermination();
    int code = 0;
    {
        IpHelp help;
        code = klvctl::Run(o, std::cout, std::cerr, help);
    }
    std::cout.flush();
    return code;
}
