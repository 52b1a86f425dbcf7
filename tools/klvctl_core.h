#pragma once
// klvctl: the protocol engine from the command line. Each command does what
// the wizard does for it (discovery, login and configuration read, the
// request with the same waits, one re-login after a lost request) and prints
// a readable table or one JSON document. The commands run on whatever
// platform back end is installed: the real one in the klvctl program, the
// simulated one in tests.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "protocol/packet.h"

class IpHelp;

namespace klvctl {

enum ExitCode {
    kDone = 0,
    kRefused = 1,   // the device said no (or ended the session)
    kUsage = 2,     // bad arguments; nothing was sent
    kNoReply = 3,   // no reply in time
    kNoDevice = 4,  // no adapter, or no (unique) device
};

struct Options {
    std::string command;
    bool help = false;

    // Global options.
    bool haveDevice = false;
    klv::Mac device{};
    std::string password;
    bool havePassword = false;
    std::vector<std::string> interfaces;
    uint32_t waitMs = 4000;
    bool json = false;
    std::string logFile;

    // set-ip
    bool dhcp = false;
    uint32_t ip = 0, mask = 0, gateway = 0;
    // set-station
    std::string ssid;
    bool haveSsid = false;
    int security = -1;  // 0 none, 1 wep, 2 wpa
    std::string key;
    bool haveKey = false;
    int wirelessMode = 9;
    int auth = 0;
    int wpaMode = 2;
    int cipher = -1;  // -1: follows the WPA mode, as the wizard's page does
    // set-mode
    int mode = 0;
    // change-password
    std::string newPassword;
    // survey
    bool wpsOnly = false;
    // wps
    bool pbc = true;
};

// Parses the arguments after the program name. False, with a message for
// the user, on any error.
bool ParseArgs(const std::vector<std::string>& args, Options& o, std::string& error);
std::string HelpText();

// Runs the parsed command. Returns the exit code.
int Run(const Options& o, std::ostream& out, std::ostream& err, IpHelp& help);

// The device's WPS status numbers in words.
const char* WpsStatusText(int status);

}  // namespace klvctl
