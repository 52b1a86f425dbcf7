// klv-device: one or many simulated KLV-520WX devices on real UDP sockets,
// for trying the wizard and its tools without hardware. Options are listed
// by --help and in docs/klv-device.md.

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "device/statefile.h"
#include "device/udpserver.h"
#include "host/utility.h"
#include "platform/platform.h"
#include "platform/real/realsignal.h"

using namespace klvdev;

namespace {

// Printed unchanged by --help or -h, which makes parseArgs return 0 at once, so options after it
// are never checked.
const char kHelp[] = R"(Usage: klv-device [OPTION]...
Simulated KLV-520WX devices answering the setup protocol on UDP port 5432.

Devices
  --count N             run N devices (distinct MACs and names), default 1
  --state FILE          device state and behaviour from an INI file
  --name TEXT           device name (device i > 1 of --count gets "-i")
  --mac MAC             device MAC, e.g. 00:1A:4B:52:00:01 (counted up per device)
  --password TEXT       administrator password; empty uses the fixed key
  --ip ADDR             device address as get-config reports it
  --mask ADDR           netmask
  --gateway ADDR        gateway
  --dhcp                the device takes its address by DHCP
  --mode ap|ap-client   operating mode
  --wps-pin N           the device's own WPS PIN (a number)
  --client-pin TEXT     the device's PIN in client role (8 digits)

Network
  --bind ADDR           serve only ADDR (and broadcasts on its interface);
                        replies leave from ADDR; may be repeated
  --interface NAME      serve only interface NAME; may be repeated
  --port N              device port, default 5432
  --reply MODE          unicast (to the requester, default), broadcast
                        (255.255.255.255:5433) or subnet (subnet broadcast:5433)
  --login-port N        name port N in the login reply and serve it too

Behaviour
  --bad-request MODE    silent (default) or refuse: what a request without a
                        session, with a wrong key or malformed gets
  --connect-timeout MS  end an idle session with the time-out event
  --no-station-check    take any station profile without checking it
  --wps SCRIPT          auto (default), success, fail, idle-soon, late-idle,
                        too-many-ap, no-ap, no-events
  --wps-script STEPS    custom WPS events, e.g. "1000:3,2000:35,9000:34"
  --wps-step MS         spacing of WPS events, default 1500
  --jitter MS           each reply leaves 0..MS later (seeded)
  --fault KIND:FAULT    fault for a request kind, may be repeated; KIND is
                        discover, login, logout, get-config, get-mode,
                        station-get-config, set-ip, change-password, wps-pbc,
                        wps-pin, set-mode, station-set-config, site-survey,
                        other or all; FAULT is lose[=N], refuse[=N],
                        silent[=N], duplicate[=N], truncate[=N],
                        truncate-to=BYTES, delay=MS (N a count or "always";
                        several faults separated by commas)
  --seed N              seed of every random choice, default 1

Output
  --log FILE            write what is received and sent to FILE
  --verbose, -v         write it to standard error
  --help, -h            this text

Stops cleanly on SIGINT and SIGTERM.
)";

// The command line as parsed. buildSetup applies it only after the state file is loaded, so the
// options always override the file.
struct Options {
    int count = 1;
    std::string stateFile;
    // Each mapped option is kept as (option text, (section, "key=value")), in command-line order.
    // buildSetup applies them in that order, so for a plain field a repeated option takes its last
    // value. The option text is used only in error messages.
    std::vector<std::pair<std::string, std::pair<std::string, std::string>>> settings;  // option, (section, key=value)
    std::vector<std::string> faults;
    // Filled by --bind (empty name, the address) and --interface (the name, address 0), in the
    // order given.
    std::vector<Listen> places;
    uint16_t port = klv::kDevicePort;
    std::string logFile;
    bool verbose = false;
};

// Exit code 2 marks a usage problem. Every parse or setup error returns this value straight up to
// main.
int usageError(const std::string& what) {
    std::fprintf(stderr, "klv-device: %s\nTry 'klv-device --help'.\n", what.c_str());
    return 2;
}

// Options that map straight onto a state-file setting.
struct Mapped {
    const char* option;
    const char* section;
    const char* key;
    bool takesValue;
};
// parseArgs supplies the value for the two options without one. --dhcp stores dhcp=1.
// --no-station-check stores station_check=0, because it turns the check off.
const Mapped kMapped[] = {
    {"--name", "device", "name", true},
    {"--mac", "device", "mac", true},
    {"--password", "device", "password", true},
    {"--ip", "device", "ip", true},
    {"--mask", "device", "mask", true},
    {"--gateway", "device", "gateway", true},
    {"--dhcp", "device", "dhcp", false},
    {"--mode", "device", "mode", true},
    {"--wps-pin", "device", "wps_pin", true},
    {"--client-pin", "device", "client_pin", true},
    {"--reply", "behaviour", "reply", true},
    {"--login-port", "behaviour", "login_port", true},
    {"--bad-request", "behaviour", "bad_request", true},
    {"--connect-timeout", "behaviour", "connect_timeout", true},
    {"--no-station-check", "behaviour", "station_check", false},
    {"--wps", "behaviour", "wps", true},
    {"--wps-script", "behaviour", "wps_script", true},
    {"--wps-step", "behaviour", "wps_step", true},
    {"--jitter", "behaviour", "jitter", true},
    {"--seed", "behaviour", "seed", true},
};

// A whole number in lo..hi, nothing else.
bool wholeNumber(const std::string& text, long lo, long hi, long& out) {
    // strtol reads in base 10. The text is accepted only if it is not empty, the parse reaches its
    // terminator, and the value lies in lo..hi. For example, "12x" fails on the tail, and "0"
    // fails when lo is 1. An out-of-range number is clamped by strtol and then fails the range
    // check.
    char* end = nullptr;
    out = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && !*end && out >= lo && out <= hi;
}

// The options of klv-device's own with a value; an empty text is success,
// anything else the usage error.
struct ValueOption {
    const char* option;
    std::string (*apply)(Options& opt, const std::string& value);
};
// Each apply returns an empty string on success. The one-line entries use a comma expression to
// store the value and then yield that empty string.
const ValueOption kValueOptions[] = {
    {"--count",
     [](Options& o, const std::string& v) -> std::string {
         long n;
         if (!wholeNumber(v, 1, 100000, n)) return "--count needs a number 1..100000";
         o.count = static_cast<int>(n);
         return {};
     }},
    {"--state", [](Options& o, const std::string& v) -> std::string { return o.stateFile = v, std::string(); }},
    {"--bind",
     [](Options& o, const std::string& v) -> std::string {
         uint32_t ip;
         // Address 0 is refused here, so a --bind entry never carries the 0 that marks an
         // --interface entry.
         if (!ParseIp(v, ip) || ip == 0) return "--bind needs an IPv4 address, not '" + v + "'";
         o.places.push_back({"", ip});
         return {};
     }},
    {"--interface",
     [](Options& o, const std::string& v) -> std::string {
         // Names that are empty or 16 characters and longer are refused before they reach the
         // server.
         if (v.empty() || v.size() >= 16) return "--interface needs an interface name";
         o.places.push_back({v, 0});
         return {};
     }},
    {"--port",
     [](Options& o, const std::string& v) -> std::string {
         long n;
         if (!wholeNumber(v, 1, 65535, n)) return "--port needs a port 1..65535";
         o.port = static_cast<uint16_t>(n);
         return {};
     }},
    {"--fault", [](Options& o, const std::string& v) -> std::string { return o.faults.push_back(v), std::string(); }},
    {"--log", [](Options& o, const std::string& v) -> std::string { return o.logFile = v, std::string(); }},
};

// Reads the command line into opt. Returns -1 to go on, or the exit code.
int parseArgs(int argc, char** argv, Options& opt) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        // When SplitLongOption reports an inline value, value already holds it. Otherwise
        // takeValue consumes the next argument and advances i, so the loop does not treat that
        // argument as an option.
        const bool inlineValue = SplitLongOption(arg, value);
        auto takeValue = [&]() -> bool {
            if (inlineValue) return true;
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (arg == "--verbose" || arg == "-v") {
            opt.verbose = true;
            continue;
        }
        const Mapped* m = nullptr;
        for (const auto& x : kMapped)
            if (arg == x.option) m = &x;
        if (m) {
            if (m->takesValue && !takeValue()) return usageError(arg + " needs a value");
            if (!m->takesValue) {
                if (inlineValue) return usageError(arg + " takes no value");
                // The key name tells the two valueless options apart, giving station_check "0" and
                // dhcp "1".
                value = std::strcmp(m->key, "station_check") == 0 ? "0" : "1";
            }
            // Only recorded here. ApplySetting runs later in buildSetup, after the state file is
            // read.
            opt.settings.push_back({arg, {m->section, std::string(m->key) + "=" + value}});
            continue;
        }
        const ValueOption* v = nullptr;
        for (const auto& x : kValueOptions)
            if (arg == x.option) v = &x;
        // Anything not in either table is refused, including arguments that do not start with
        // dashes.
        if (!v) return usageError("unknown option '" + arg + "'");
        if (!takeValue()) return usageError(arg + " needs a value");
        const std::string problem = v->apply(opt, value);
        if (!problem.empty()) return usageError(problem);
    }
    // -1 means carry on. Any value of 0 or more is the exit code: 0 after help, 2 after a usage
    // error.
    return -1;
}

// The state file, then the options over it. Returns -1 to go on, or the
// exit code.
int buildSetup(const Options& opt, DeviceSetup& setup) {
    std::string error;
    // The state file loads first, so each option set on the command line replaces the file's value
    // for that key.
    if (!opt.stateFile.empty() && !LoadDeviceFile(opt.stateFile, setup, error)) return usageError(error);
    for (const auto& [option, sv] : opt.settings) {
        // eq is always found, because parseArgs built every entry as key=value. Only the first '='
        // splits, so a value may itself contain '='.
        const size_t eq = sv.second.find('=');
        if (!ApplySetting(setup, sv.first, sv.second.substr(0, eq), sv.second.substr(eq + 1), error))
            return usageError(option + ": " + error);
    }
    for (const auto& f : opt.faults)
        if (!ApplyFaultOption(setup.config.faults, f, &error)) return usageError("--fault " + f + ": " + error);
    return -1;
}

// Trace lines with the seconds since start, to the log file and/or stderr.
void traceTo(UdpServer& server, FILE* logFile, bool verbose) {
    // Without a log file or -v, no logger is installed. Every caller checks server.log before
    // using it.
    if (!logFile && !verbose) return;
    const uint32_t start = plat::GetTickCount();
    server.setLog([=](const std::string& line) {
        // Elapsed milliseconds become seconds for the prefix. For example, 1234 ms prints as "[
        // 1.234]".
        const double s = (plat::GetTickCount() - start) / 1000.0;
        if (logFile) std::fprintf(logFile, "[%10.3f] %s\n", s, line.c_str());
        if (verbose) std::fprintf(stderr, "[%10.3f] %s\n", s, line.c_str());
    });
}

// Runs the devices until a signal ends the program.
int serve(int argc, char** argv, const Options& opt, const DeviceSetup& setup, FILE* logFile) {
    // Created only after parsing and setup succeed. Its event loop in app.exec drives the server
    // until quit.
    QCoreApplication app(argc, argv);
    std::vector<std::unique_ptr<DeviceModel>> devices;
    devices.reserve(static_cast<size_t>(opt.count));
    // Device 0 gets the base state and the others NthDevice's derived MAC, name, address and PIN.
    // All devices are built from the same setup.config.
    for (int i = 0; i < opt.count; ++i)
        devices.push_back(std::make_unique<DeviceModel>(NthDevice(setup.state, i), setup.config));

    // The server takes ownership of the device models.
    UdpServer server(std::move(devices));
    // The logger is installed before the socket opens, so the "started" line below can use it.
    traceTo(server, logFile, opt.verbose);
    std::string error;
    // On failure nothing has been served yet. The error text comes from the server, and the exit
    // code is 1.
    if (!server.open(opt.places, opt.port, error)) {
        std::fprintf(stderr, "klv-device: %s\n", error.c_str());
        return 1;
    }
    // SIGINT or SIGTERM calls app.quit, which makes app.exec return. The program then prints
    // "stopped" and main closes the log.
    if (!plat::OnTerminationSignal([&app](int) { app.quit(); })) {
        std::perror("klv-device: pipe");
        return 1;
    }

    // The banner names only the first device, even when --count runs several.
    const DeviceState first = NthDevice(setup.state, 0);
    std::printf("klv-device: %d device%s (%s, %s) listening on %s\n", opt.count, opt.count == 1 ? "" : "s",
                first.name.c_str(), MacText(first.mac).c_str(), server.describe().c_str());
    // Flushed so a parent process reading stdout through a pipe sees the line at once. stdout is
    // fully buffered when it is not a terminal.
    std::fflush(stdout);
    if (server.log) server.log("started: " + server.describe());

    const int rc = app.exec();
    if (server.log) server.log("stopped");
    std::printf("klv-device: stopped\n");
    std::fflush(stdout);
    return rc;
}

}  // namespace

// The log file is opened only after options and state file are valid, so a usage error never
// creates or truncates it. Line buffering writes each trace line to the file as it is produced.
int main(int argc, char** argv) {
    Options opt;
    // rc >= 0 means parsing already finished the run, with help or an error.
    if (const int rc = parseArgs(argc, argv, opt); rc >= 0) return rc;
    DeviceSetup setup;
    if (const int rc = buildSetup(opt, setup); rc >= 0) return rc;

    FILE* logFile = nullptr;
    if (!opt.logFile.empty()) {
        logFile = std::fopen(opt.logFile.c_str(), "w");
        if (!logFile) return usageError("cannot write the log file " + opt.logFile);
        std::setvbuf(logFile, nullptr, _IOLBF, 0);
    }
    const int rc = serve(argc, argv, opt, setup, logFile);
    if (logFile) std::fclose(logFile);
    return rc;
}
