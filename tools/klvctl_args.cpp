// klvctl's command line: the options as a table, then the checks of each
// command's arguments. Nothing here sends anything.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "app/globalvar.h"
#include "host/utility.h"
#include "tools/klvctl_core.h"

namespace klvctl {

namespace {

// ---------------------------------------------------------------------------
// Value checks

bool parseInt(const std::string& text, long lo, long hi, int& out) {
    // An empty text is rejected here because strtol would stop at its start, leave end at the
    // terminator and pass the check below as 0.
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    // errno catches values beyond a long, the end check catches trailing characters such as "12x",
    // and the range is inclusive, so --wait 0 fails against its lower bound of 1.
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

// Takes 12 hex digits, optionally split by ':' or '-'; only the total length is checked, 12
// without separators or 17 with them, as in 00:0A:1B:2C:3D:4E.
bool parseMac(const std::string& text, klv::Mac& mac) {
    std::string hex;
    for (char c : text) {
        if (c == ':' || c == '-') continue;
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        hex += c;
    }
    if (hex.size() != 12 || (text.size() != 12 && text.size() != 17)) return false;
    // Each pair of hex digits becomes one byte, in the order written.
    for (int i = 0; i < 6; ++i) mac[i] = static_cast<uint8_t>(std::stoi(hex.substr(i * 2, 2), nullptr, 16));
    return true;
}

// Four decimal octets, nothing else (no shorthand forms).
bool parseDotted(const std::string& text, uint32_t& out) {
    uint32_t v = 0;
    int parts = 0;
    size_t i = 0;
    while (parts < 4) {
        size_t j = i;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
        // More than three digits is refused before stoi, so "0001" fails and stoi never sees a
        // number it cannot hold.
        if (j == i || j - i > 3) return false;
        const int octet = std::stoi(text.substr(i, j - i));
        if (octet > 255) return false;
        v = (v << 8) | static_cast<uint32_t>(octet);
        ++parts;
        if (parts < 4) {
            if (j >= text.size() || text[j] != '.') return false;
            i = j + 1;
        } else if (j != text.size()) {
            return false;
        }
    }
    out = v;
    return true;
}

// The address rules of the wizard's IP page.
bool validHost(uint32_t a) { return a != 0 && a < 0xE0000000u && (a & 0x7F000000u) != 0x7F000000u; }
// A mask must be a run of one bits followed by zero bits, with at least one bit of each.
bool validMask(uint32_t m) {
    // Zero and all ones are refused first; for zero, ~m + 1 wraps to 0 and would pass the
    // power-of-two test below.
    if (m == 0 || m == 0xFFFFFFFFu) return false;
    const uint32_t inv = ~m + 1;  // the two's complement of a contiguous mask is a power of two
    return (inv & (inv - 1)) == 0;
}
bool validHostInSubnet(uint32_t a, uint32_t m) { return validHost(a) && (a & m) != a && (a & ~m) != ~m; }

// ---------------------------------------------------------------------------
// The options

// What parsing collects besides the options themselves.
struct Parsed {
    // Refers to the caller's Options, which the store functions fill in place.
    Options& o;
    // Kept here because Options.security holds a value whether or not --security was given, so
    // only this flag tells whether it was.
    bool sawSecurity = false;
    // Words not taken as options or option values, in order; the first one is the command.
    std::vector<std::string> positional;
};

enum class Arg { None, Text, Number };

// Stores an option's value (the text, or for numbers also the number in
// range); false with a message when the value does not do.
using Store = bool (*)(Parsed& p, const std::string& text, int number, std::string& error);

struct OptionSpec {
    const char* name;
    Arg arg;
    long lo, hi;  // numbers only
    Store store;
};

// Looked up by exact name in a linear search; each store returns true on success, and for the
// flags that is the result of assigning true.
const OptionSpec kOptions[] = {
    {"--help", Arg::None, 0, 0, [](Parsed& p, const std::string&, int, std::string&) { return p.o.help = true; }},
    {"-h", Arg::None, 0, 0, [](Parsed& p, const std::string&, int, std::string&) { return p.o.help = true; }},
    {"--json", Arg::None, 0, 0, [](Parsed& p, const std::string&, int, std::string&) { return p.o.json = true; }},
    {"--wps-only", Arg::None, 0, 0,
     [](Parsed& p, const std::string&, int, std::string&) { return p.o.wpsOnly = true; }},
    {"--device", Arg::Text, 0, 0,
     [](Parsed& p, const std::string& v, int, std::string& error) {
         if (!parseMac(v, p.o.device)) {
             error = "'" + v + "' is not a MAC address (like 00:0A:1B:2C:3D:4E)";
             return false;
         }
         return p.o.haveDevice = true;
     }},
    {"--password", Arg::Text, 0, 0,
     [](Parsed& p, const std::string& v, int, std::string&) {
         p.o.password = v;
         return p.o.havePassword = true;
     }},
    {"--interface", Arg::Text, 0, 0,
     [](Parsed& p, const std::string& v, int, std::string& error) {
         if (v.empty()) {
             error = "option '--interface' needs an adapter name";
             return false;
         }
         // --interface may be repeated; each name is appended.
         p.o.interfaces.push_back(v);
         return true;
     }},
    {"--wait", Arg::Number, 1, 600000,
     [](Parsed& p, const std::string&, int n, std::string&) {
         p.o.waitMs = static_cast<uint32_t>(n);
         return true;
     }},
    {"--log", Arg::Text, 0, 0,
     [](Parsed& p, const std::string& v, int, std::string& error) {
         p.o.logFile = v;
         if (!v.empty()) return true;
         error = "option '--log' needs a file name";
         return false;
     }},
    {"--ssid", Arg::Text, 0, 0,
     [](Parsed& p, const std::string& v, int, std::string&) {
         p.o.ssid = v;
         return p.o.haveSsid = true;
     }},
    {"--security", Arg::Text, 0, 0,
     [](Parsed& p, const std::string& v, int, std::string& error) {
         static const char* const names[] = {"none", "wep", "wpa"};
         const auto it = std::find(std::begin(names), std::end(names), v);
         if (it == std::end(names)) {
             error = "option '--security' takes none, wep or wpa, not '" + v + "'";
             return false;
         }
         // The position in the names list becomes the security value: none 0, wep 1, wpa 2.
         p.o.security = static_cast<int>(it - std::begin(names));
         return p.sawSecurity = true;
     }},
    {"--key", Arg::Text, 0, 0,
     [](Parsed& p, const std::string& v, int, std::string&) {
         p.o.key = v;
         return p.o.haveKey = true;
     }},
    {"--wireless-mode", Arg::Number, 0, 9,
     [](Parsed& p, const std::string&, int n, std::string&) { return (p.o.wirelessMode = n), true; }},
    {"--auth", Arg::Number, 0, 2, [](Parsed& p, const std::string&, int n, std::string&) { return (p.o.auth = n), true; }},
    {"--wpa-mode", Arg::Number, 0, 2,
     [](Parsed& p, const std::string&, int n, std::string&) { return (p.o.wpaMode = n), true; }},
    {"--cipher", Arg::Number, 0, 2,
     [](Parsed& p, const std::string&, int n, std::string&) { return (p.o.cipher = n), true; }},
};

// Returns null for a name that is not in the table.
const OptionSpec* findOption(const std::string& name) {
    for (const auto& spec : kOptions)
        if (name == spec.name) return &spec;
    return nullptr;
}

// One option at args[i] (its value may follow it or come after "=");
// advances i past what it used.
bool parseOption(const std::vector<std::string>& args, size_t& i, Parsed& p, std::string& error) {
    std::string name = args[i];
    std::string value;
    // A "--name=value" argument is split here, and the value is then taken from the same argument
    // instead of the next one.
    const bool inlineValue = SplitLongOption(name, value);
    const OptionSpec* spec = findOption(name);
    if (!spec) {
        error = "unknown option '" + name + "'";
        return false;
    }
    // A flag given with "=value" is an error, except for --help, which ignores its value.
    if (spec->arg == Arg::None) {
        // "-h" and "--help" stop nothing, whatever follows them.
        if (inlineValue && name != "--help") {
            error = "option '" + name + "' takes no value";
            return false;
        }
        return spec->store(p, value, 0, error);
    }
    if (!inlineValue) {
        if (i + 1 >= args.size()) {
            error = "option '" + name + "' needs a value";
            return false;
        }
        // The next argument is taken as the value even when it starts with '-', so "--password -x"
        // sets the password to "-x"; i moves past it.
        value = args[++i];
    }
    int number = 0;
    // Number options are checked against the spec's inclusive range before their store runs, and
    // the store receives the parsed number.
    if (spec->arg == Arg::Number && !parseInt(value, spec->lo, spec->hi, number)) {
        error = "option '" + name + "' takes a number from " + std::to_string(spec->lo) + " to " +
                std::to_string(spec->hi) + ", not '" + value + "'";
        return false;
    }
    return spec->store(p, value, number, error);
}

// ---------------------------------------------------------------------------
// The commands' arguments

using Rest = std::vector<std::string>;
using Check = bool (*)(const Rest& rest, Parsed& p, std::string& error);

bool noArgs(const Rest& rest, Parsed& p, std::string& error) {
    if (rest.empty()) return true;
    // Names the first surplus word in the message.
    error = "'" + p.o.command + "' takes no argument ('" + rest[0] + "')";
    return false;
}

bool checkSetIp(const Rest& rest, Parsed& p, std::string& error) {
    Options& o = p.o;
    if (rest.empty()) {
        error = "'set-ip' needs 'dhcp' or 'static IP MASK [GW]'";
        return false;
    }
    if (rest[0] == "dhcp") {
        // dhcp takes no addresses, so the static fields stay as Options holds them.
        o.dhcp = true;
        if (rest.size() == 1) return true;
        error = "'set-ip dhcp' takes no further argument";
        return false;
    }
    if (rest[0] != "static") {
        error = "'set-ip' needs 'dhcp' or 'static', not '" + rest[0] + "'";
        return false;
    }
    if (rest.size() < 3 || rest.size() > 4) {
        error = "'set-ip static' needs IP MASK and an optional GW";
        return false;
    }
    // The checks run in the order IP, mask, then IP within the subnet, so the first error names
    // the first argument that is wrong.
    if (!parseDotted(rest[1], o.ip) || !validHost(o.ip)) {
        error = "The IP Address entered is invalid. ('" + rest[1] + "')";
        return false;
    }
    if (!parseDotted(rest[2], o.mask) || !validMask(o.mask)) {
        error = "The Subnet Mask entered is invalid. ('" + rest[2] + "')";
        return false;
    }
    if (!validHostInSubnet(o.ip, o.mask)) {
        error = "The IP Address entered is invalid. ('" + rest[1] + "' is no host address in that subnet)";
        return false;
    }
    if (rest.size() == 4) {
        const uint32_t m = o.mask;
        if (!parseDotted(rest[3], o.gateway) || (o.gateway & m) != (o.ip & m) || (o.gateway & ~m) == 0 ||
            (o.gateway | m) == 0xFFFFFFFFu) {
            error = "The Default Gateway entered is invalid. ('" + rest[3] + "')";
            return false;
        }
    }
    return true;
}

// The key rules of the wizard's WEP and WPA pages.
bool checkKey(const Options& o, std::string& error) {
    // Reached only for wep or wpa; any security other than WEP is checked against the passphrase
    // rules.
    const size_t n = o.key.size();
    if (o.security == klv::SEC_WEP) {
        // WEP keys are 5 or 13 characters of any kind, or 10 or 26 hex digits.
        if (n == 5 || n == 13 || ((n == 10 || n == 26) && IsHexText(o.key))) return true;
        error = "You have entered an incorrect WEP key. Please try again. (5 or 13 characters, or 10 or 26 hex digits)";
        return false;
    }
    // A 64-character key must be all hex; any other length from 8 to 63 is taken as a passphrase.
    if (n == 64) {
        if (IsHexText(o.key)) return true;
        error = "Passphrase should be 64 hex digits.";
        return false;
    }
    if (n >= 8 && n <= 63) return true;
    error = "Passphrase should be between 8 to 63 charachers in ASCII format.";
    return false;
}

bool checkSetStation(const Rest& rest, Parsed& p, std::string& error) {
    const Options& o = p.o;
    // Surplus words are refused before the option checks.
    if (!noArgs(rest, p, error)) return false;
    if (!o.haveSsid || o.ssid.empty() || o.ssid.size() > 32) {
        error = o.haveSsid ? "the SSID must have 1 to 32 characters" : "'set-station' needs --ssid";
        return false;
    }
    if (!p.sawSecurity) {
        error = "'set-station' needs --security none, wep or wpa";
        return false;
    }
    if (o.security == klv::SEC_NONE) {
        // With no security, a key is refused rather than ignored.
        if (!o.haveKey) return true;
        error = "--key does not go with --security none";
        return false;
    }
    if (!o.haveKey) {
        error = "--security " + std::string(o.security == klv::SEC_WEP ? "wep" : "wpa") + " needs --key";
        return false;
    }
    return checkKey(o, error);
}

bool checkSetMode(const Rest& rest, Parsed& p, std::string& error) {
    // "bridge" is the word of earlier versions; scripts may still use it.
    if (rest.size() != 1 || (rest[0] != "ap" && rest[0] != "ap-client" && rest[0] != "bridge")) {
        error = "'set-mode' needs 'ap' or 'ap-client'";
        return false;
    }
    // "ap-client" and "bridge" both map to DEVICE_WBRIDGE.
    p.o.mode = rest[0] == "ap" ? DEVICE_AP : DEVICE_WBRIDGE;
    return true;
}

bool checkChangePassword(const Rest& rest, Parsed& p, std::string& error) {
    if (rest.size() != 1) {
        error = "'change-password' needs the new password (one argument)";
        return false;
    }
    // Stored before it is checked; on failure ParseArgs returns false and the command is not run.
    p.o.newPassword = rest[0];
    if (p.o.newPassword.empty()) {
        error = "Please type the new password.";
        return false;
    }
    if (p.o.newPassword.size() > 16) {
        error = "the new password may have at most 16 characters";
        return false;
    }
    return true;
}

bool checkWps(const Rest& rest, Parsed& p, std::string& error) {
    Options& o = p.o;
    if (rest.size() != 1 || (rest[0] != "pbc" && rest[0] != "pin")) {
        error = "'wps' needs 'pbc' or 'pin'";
        return false;
    }
    o.pbc = rest[0] == "pbc";
    // PBC needs no SSID; PIN needs a non-empty one. The length limit below applies to both
    // methods.
    if (!o.pbc && (!o.haveSsid || o.ssid.empty())) {
        error = "Invaild SSID: 'wps pin' needs --ssid";
        return false;
    }
    if (o.ssid.size() > 32) {
        error = "the SSID must have at most 32 characters";
        return false;
    }
    return true;
}

struct CommandSpec {
    const char* name;
    Check check;
};

// Command names must match exactly; each entry's check receives the words after the command.
const CommandSpec kCommands[] = {
    {"discover", noArgs},         {"get-config", noArgs},         {"station-config", noArgs},
    {"get-mode", noArgs},         {"set-ip", checkSetIp},         {"set-station", checkSetStation},
    {"set-mode", checkSetMode},   {"change-password", checkChangePassword},
    {"survey", noArgs},           {"wps", checkWps},
};

// Options that belong to one command only.
bool optionsFit(const Parsed& p, std::string& error) {
    const Options& o = p.o;
    const std::string& c = o.command;
    // --ssid is allowed only with set-station and wps, --security and --key only with set-station,
    // and --wps-only only with survey.
    if ((o.haveSsid && c != "set-station" && c != "wps") || ((p.sawSecurity || o.haveKey) && c != "set-station") ||
        (o.wpsOnly && c != "survey")) {
        error = "an option given does not apply to '" + c + "'";
        return false;
    }
    // These options count as given only when they differ from 9, 0, 2 and -1 respectively; passing
    // exactly one of those values is not told apart from leaving the option out.
    const bool stationOptions = o.wirelessMode != 9 || o.auth != 0 || o.wpaMode != 2 || o.cipher != -1;
    if (stationOptions && c != "set-station") {
        error = "--wireless-mode, --auth, --wpa-mode and --cipher apply to 'set-station' only";
        return false;
    }
    return true;
}

}  // namespace

bool ParseArgs(const std::vector<std::string>& args, Options& o, std::string& error) {
    Parsed p{o, false, {}};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A word of two or more characters starting with '-' is an option, so a lone "-" is taken
        // as a positional word.
        if (a.size() > 1 && a[0] == '-') {
            if (!parseOption(args, i, p, error)) return false;
        } else {
            p.positional.push_back(a);
        }
    }
    // With help, the command and its arguments are not checked, so "klvctl --help anything" still
    // succeeds.
    if (o.help) return true;
    if (p.positional.empty()) {
        error = "no command given";
        return false;
    }
    o.command = p.positional[0];
    const Rest rest(p.positional.begin() + 1, p.positional.end());
    const auto* cmd = std::find_if(std::begin(kCommands), std::end(kCommands),
                                   [&](const CommandSpec& c) { return o.command == c.name; });
    if (cmd == std::end(kCommands)) {
        error = "unknown command '" + o.command + "'";
        return false;
    }
    // The option fit is checked before the command's own argument checks, and the first failure
    // leaves its message in error.
    return optionsFit(p, error) && cmd->check(rest, p, error);
}

}  // namespace klvctl
