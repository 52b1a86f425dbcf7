/*
 * Turns the klvctl command line into an Options record and then runs one setup command against a
 * device by driving the protocol engine (TFormUDP) the way the setup wizard's pages do. ParseArgs
 * checks every option and argument before anything is sent, so a usage error never reaches the
 * network. Run installs a Session as the platform's main window; the engine's reply, time-out and
 * event messages land in the Session's queue, and each command pulls them in order with next and
 * await. Every command except discover runs discover, chooseDevice, login and readConfig first,
 * sharing the selected device, password and settings through the global g_Var. Failures anywhere
 * are thrown as Stop and become the exit code and message in Run.
 */
#include "tools/klvctl_core.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <functional>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "app/globalvar.h"
#include "host/debug.h"
#include "host/iphelp.h"
#include "host/utility.h"
#include "platform/platform.h"
#include "protocol/codes.h"
#include "protocol/formudp.h"

namespace klvctl {

namespace {

// ---------------------------------------------------------------------------
// Argument checks

bool parseInt(const std::string& text, long lo, long hi, int& out) {
    // An empty string is rejected up front because strtol would return 0 for it. errno catches
    // overflow of long, and the end check rejects trailing text, so "12x" fails; the bounds are
    // inclusive, so "600001" fails for the --wait range 1..600000.
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

// Separators may be ':' or '-' in any mix, and the total length must be 12 (bare hex) or 17 (five
// separators), so "00:0A:1B:2C:3D:4E" and "000A1B2C3D4E" pass while "0:A:1B:2C:3D:4E" fails on
// length.
bool parseMac(const std::string& text, klv::Mac& mac) {
    std::string hex;
    for (char c : text) {
        if (c == ':' || c == '-') continue;
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        hex += c;
    }
    if (hex.size() != 12 || (text.size() != 12 && text.size() != 17)) return false;
    // Each two-digit pair of the collected hex becomes one byte, from mac[0] for the first pair to
    // mac[5].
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
        // Limiting an octet to three digits also keeps stoi far from overflow; "0001" fails here,
        // while "010" passes as decimal 10.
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
bool validMask(uint32_t m) {
    if (m == 0 || m == 0xFFFFFFFFu) return false;
    // For a contiguous mask such as 0xFFFFFF00, ~m+1 is 0x100, a single set bit; for 0xFF00FF00 it
    // is 0x00FF0100, which fails the power-of-two test. Zero is excluded before this because its
    // ~m+1 is 0 and would pass, and all-ones is excluded because its ~m+1 is 1.
    const uint32_t inv = ~m + 1;  // the two's complement of a contiguous mask is a power of two
    return (inv & (inv - 1)) == 0;
}
bool validHostInSubnet(uint32_t a, uint32_t m) { return validHost(a) && (a & m) != a && (a & ~m) != ~m; }

bool isHex(const std::string& s) { return IsHexText(s); }

// ParseArgs accepts a command only if its name is in this list; Session::run dispatches on the
// same names and sends any name it does not test to cmdWps.
const char* kCommands[] = {"discover", "get-config", "station-config", "get-mode", "set-ip", "set-station",
                           "set-mode", "change-password", "survey", "wps"};

std::string macText(const uint8_t* mac) { return MacToText(mac); }

}  // namespace

// ---------------------------------------------------------------------------
// Command line

std::string HelpText() {
    return R"(Usage: klvctl [OPTION]... COMMAND [ARGUMENT]...
Talks to KLV-520WX devices on the local networks with the setup protocol,
doing what the setup wizard does for each step.

Commands
  discover                  list the devices that answer within the wait
  get-config                log in and show the device's configuration
  station-config            also read the configuration of the client role
                            (the PIN code of the device as a client)
  get-mode                  show the operating mode (1 access point,
                            2 AP client)
  set-ip dhcp               let the device take its address by DHCP
  set-ip static IP MASK [GW]
                            give the device a fixed address; the gateway is
                            optional
  set-station --ssid S --security none|wep|wpa [--key K]
                            join the device, as a client, to network S
      --wireless-mode N     0 b/g, 6 n only, 9 b/g/n (default 9); 0..9
      --auth N              WEP authentication: 0 open (default), 1 shared,
                            2 auto
      --wpa-mode N          0 WPA only, 1 WPA2 only, 2 either (default)
      --cipher N            0 TKIP, 1 AES, 2 both (default: TKIP for WPA
                            only, AES for WPA2 only, both otherwise)
                            WEP keys: 5 or 13 characters, or 10 or 26 hex
                            digits; WPA keys: 8 to 63 characters or 64 hex
                            digits
  set-mode ap|bridge        switch the operating mode
  change-password NEW       change the administrator password (at most 16
                            characters); the device is then logged in to
                            with NEW
  survey [--wps-only]       list the wireless networks the device hears
  wps pbc|pin [--ssid S]    join a router by Wi-Fi Protected Setup: push
                            button, or the device's PIN for network S (the
                            SSID is required for pin); shows every status
                            the device reports

Options
  --device MAC              the device to use (default: the only one found)
  --password TEXT           administrator password (default: $KLV_PASSWORD,
                            else empty)
  --interface NAME          use only this network adapter; may be repeated
                            (default: all adapters)
  --wait MS                 how long discovery waits for answers (default
                            4000)
  --json                    print one JSON document instead of a table
  --log FILE                write the protocol trace to FILE
  --help, -h                this text

Exit status
  0 done, 1 refused by the device, 2 usage error (nothing was sent),
  3 no reply in time, 4 no adapter or no (unique) device.
Adapters that have no IPv4 address get a temporary address in
169.254.54.0/24 while klvctl runs (this needs CAP_NET_ADMIN).
)";
}

// Works in two passes: the first takes the options in any order and collects the rest as
// positionals, the second checks the command, its arguments and which options go with it. On
// false, error holds the message and o may already be partly filled.
bool ParseArgs(const std::vector<std::string>& args, Options& o, std::string& error) {
    std::vector<std::string> positional;
    bool sawSecurity = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string a = args[i];
        std::string value;
        // When this reports an inline value, take returns that value and flag refuses it;
        // otherwise take consumes the following argument.
        const bool inlineValue = SplitLongOption(a, value);
        // The next argument is taken as the value whatever it looks like, so "--password -x" sets
        // the password "-x".
        auto take = [&](std::string& out) -> bool {
            if (inlineValue) {
                out = value;
                return true;
            }
            if (i + 1 >= args.size()) {
                error = "option '" + a + "' needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // The range is inclusive on both ends and the message quotes the text that was given.
        auto takeInt = [&](long lo, long hi, int& out) -> bool {
            std::string v;
            if (!take(v)) return false;
            if (!parseInt(v, lo, hi, out)) {
                error = "option '" + a + "' takes a number from " + std::to_string(lo) + " to " +
                        std::to_string(hi) + ", not '" + v + "'";
                return false;
            }
            return true;
        };
        // Plain switches refuse an attached value such as "--json=1".
        auto flag = [&]() -> bool {
            if (inlineValue) {
                error = "option '" + a + "' takes no value";
                return false;
            }
            return true;
        };

        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--json") {
            if (!flag()) return false;
            o.json = true;
        } else if (a == "--wps-only") {
            if (!flag()) return false;
            o.wpsOnly = true;
        } else if (a == "--device") {
            std::string v;
            if (!take(v)) return false;
            if (!parseMac(v, o.device)) {
                error = "'" + v + "' is not a MAC address (like 00:0A:1B:2C:3D:4E)";
                return false;
            }
            o.haveDevice = true;
        } else if (a == "--password") {
            if (!take(o.password)) return false;
            o.havePassword = true;
        } else if (a == "--interface") {
            std::string v;
            if (!take(v)) return false;
            if (v.empty()) {
                error = "option '--interface' needs an adapter name";
                return false;
            }
            o.interfaces.push_back(v);
        } else if (a == "--wait") {
            int w = 0;
            if (!takeInt(1, 600000, w)) return false;
            o.waitMs = static_cast<uint32_t>(w);
        } else if (a == "--log") {
            if (!take(o.logFile)) return false;
            if (o.logFile.empty()) {
                error = "option '--log' needs a file name";
                return false;
            }
        } else if (a == "--ssid") {
            if (!take(o.ssid)) return false;
            o.haveSsid = true;
        } else if (a == "--security") {
            std::string v;
            if (!take(v)) return false;
            if (v == "none")
                o.security = 0;
            else if (v == "wep")
                o.security = 1;
            else if (v == "wpa")
                o.security = 2;
            else {
                error = "option '--security' takes none, wep or wpa, not '" + v + "'";
                return false;
            }
            sawSecurity = true;
        } else if (a == "--key") {
            if (!take(o.key)) return false;
            o.haveKey = true;
        } else if (a == "--wireless-mode") {
            if (!takeInt(0, 9, o.wirelessMode)) return false;
        } else if (a == "--auth") {
            if (!takeInt(0, 2, o.auth)) return false;
        } else if (a == "--wpa-mode") {
            if (!takeInt(0, 2, o.wpaMode)) return false;
        } else if (a == "--cipher") {
            if (!takeInt(0, 2, o.cipher)) return false;
        } else if (a.size() > 1 && a[0] == '-') {
            error = "unknown option '" + a + "'";
            return false;
        } else {
            positional.push_back(a);
        }
    }
    // With --help, every option is still read and checked, but a missing or unknown command is not
    // an error.
    if (o.help) return true;
    if (positional.empty()) {
        error = "no command given";
        return false;
    }
    o.command = positional[0];
    // Because positionals are collected apart from options, options may stand before, between or
    // after the command's own arguments.
    const std::vector<std::string> rest(positional.begin() + 1, positional.end());
    if (std::find(std::begin(kCommands), std::end(kCommands), o.command) == std::end(kCommands)) {
        error = "unknown command '" + o.command + "'";
        return false;
    }
    const std::string& c = o.command;
    auto noArgs = [&]() {
        if (rest.empty()) return true;
        error = "'" + c + "' takes no argument ('" + rest[0] + "')";
        return false;
    };
    // Options that belong to one command only.
    if ((o.haveSsid && c != "set-station" && c != "wps") ||
        ((sawSecurity || o.haveKey) && c != "set-station") || (o.wpsOnly && c != "survey")) {
        error = "an option given does not apply to '" + c + "'";
        return false;
    }
    // These options are detected by a value other than 9, 0, 2 and -1, the values this check
    // treats as unset; giving one of those values explicitly with another command is therefore not
    // reported.
    const bool stationOptions = o.wirelessMode != 9 || o.auth != 0 || o.wpaMode != 2 || o.cipher != -1;
    if (stationOptions && c != "set-station") {
        error = "--wireless-mode, --auth, --wpa-mode and --cipher apply to 'set-station' only";
        return false;
    }

    // These commands need nothing beyond the options already checked, only that no extra argument
    // follows.
    if (c == "discover" || c == "get-config" || c == "station-config" || c == "get-mode" || c == "survey")
        return noArgs();

    if (c == "set-ip") {
        if (rest.empty()) {
            error = "'set-ip' needs 'dhcp' or 'static IP MASK [GW]'";
            return false;
        }
        // "dhcp" must be the only argument; the address fields of o are not set.
        if (rest[0] == "dhcp") {
            o.dhcp = true;
            if (rest.size() > 1) {
                error = "'set-ip dhcp' takes no further argument";
                return false;
            }
            return true;
        }
        if (rest[0] != "static") {
            error = "'set-ip' needs 'dhcp' or 'static', not '" + rest[0] + "'";
            return false;
        }
        if (rest.size() < 3 || rest.size() > 4) {
            error = "'set-ip static' needs IP MASK and an optional GW";
            return false;
        }
        // The address, then the mask, are checked alone first so the message names the field that
        // is wrong; only then are they checked together.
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

    if (c == "set-station") {
        if (!noArgs()) return false;
        // The length is in bytes of the given text, 1 to 32.
        if (!o.haveSsid || o.ssid.empty() || o.ssid.size() > 32) {
            error = o.haveSsid ? "the SSID must have 1 to 32 characters" : "'set-station' needs --ssid";
            return false;
        }
        if (!sawSecurity) {
            error = "'set-station' needs --security none, wep or wpa";
            return false;
        }
        // Security codes here are 0 none, 1 WEP, 2 WPA, as set from --security; no key is allowed
        // for none and one is required for the others.
        if (o.security == 0) {
            if (o.haveKey) {
                error = "--key does not go with --security none";
                return false;
            }
            return true;
        }
        if (!o.haveKey) {
            error = "--security " + std::string(o.security == 1 ? "wep" : "wpa") + " needs --key";
            return false;
        }
        const size_t n = o.key.size();
        if (o.security == 1) {
            // The hex test applies only to the 10- and 26-character lengths; a 5- or 13-character
            // key may hold any characters.
            if (!(n == 5 || n == 13 || ((n == 10 || n == 26) && isHex(o.key)))) {
                error = "You have entered an incorrect WEP key. Please try again. (5 or 13 characters, or 10 or "
                        "26 hex digits)";
                return false;
            }
        } else if (n == 64) {
            if (!isHex(o.key)) {
                error = "Passphrase should be 64 hex digits.";
                return false;
            }
        } else if (n < 8 || n > 63) {
            error = "Passphrase should be between 8 to 63 charachers in ASCII format.";
            return false;
        }
        return true;
    }

    if (c == "set-mode") {
        if (rest.size() != 1 || (rest[0] != "ap" && rest[0] != "bridge")) {
            error = "'set-mode' needs 'ap' or 'bridge'";
            return false;
        }
        // "ap" selects DEVICE_AP and "bridge" DEVICE_WBRIDGE, the value cmdSetMode compares with
        // the device's mode.
        o.mode = rest[0] == "ap" ? DEVICE_AP : DEVICE_WBRIDGE;
        return true;
    }

    if (c == "change-password") {
        if (rest.size() != 1) {
            error = "'change-password' needs the new password (one argument)";
            return false;
        }
        o.newPassword = rest[0];
        // Empty and longer-than-16-byte passwords are refused here, before cmdChangePassword hands
        // the text to the engine.
        if (o.newPassword.empty()) {
            error = "Please type the new password.";
            return false;
        }
        if (o.newPassword.size() > 16) {
            error = "the new password may have at most 16 characters";
            return false;
        }
        return true;
    }

    // wps
    if (rest.size() != 1 || (rest[0] != "pbc" && rest[0] != "pin")) {
        error = "'wps' needs 'pbc' or 'pin'";
        return false;
    }
    // Only pin needs an SSID; pbc may carry one, but the 32-byte limit below holds for both
    // methods.
    o.pbc = rest[0] == "pbc";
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

const char* WpsStatusText(int status) { return klv::WpsStatusText(status); }

// ---------------------------------------------------------------------------
// Running a command

namespace {

// Indexed by a survey entry's Encryption and Authentication codes; cmdSurvey checks the index
// against 5 and 8 before using them, and index 1 of kAuthentication is an empty string.
const char* kEncryption[] = {"Not Use", "WEP", "TKIP", "AES", "TKIP/AES"};
const char* kAuthentication[] = {"OPEN", "", "WPA-PSK", "WPA2-PSK", "WPA-PSK/WPA2-PSK", "WPA", "WPA2", "WPA/WPA2"};

// strnlen bounds the read to the field size, so a fixed-size device field that fills its array
// without a terminator is still read only within the field.
QString text8(const char* s, size_t max) { return QString::fromLocal8Bit(s, static_cast<qsizetype>(strnlen(s, max))); }

// Raised inside a command to end it with a code and a message.
struct Stop {
    // Becomes the process exit code through Run; message goes to the error stream and, with
    // --json, into the error document.
    int code;
    std::string message;
};

// Plays the application's main window for the engine and keeps the
// engine's messages until the command's flow takes them.
class Session : public plat::MessageTarget {
public:
    // Keeps references only: the options, streams and adapter helper must outlive the Session,
    // which Run ensures by building it on its stack.
    Session(const Options& o, std::ostream& out, std::ostream& err, IpHelp& help)
        : o_(o), out_(out), err_(err), help_(help) {}

    int run();

    // Only the engine's three message ids are queued, with wParam as the request or event kind and
    // lParam as the result; exiting the running modal loop lets next hand the note out. Every
    // message is still passed on to DefWndProc.
    plat::LRESULT WndProc(plat::Message& m) override {
        if (m.id == UM_UDP_RESPONSE || m.id == UM_UDP_TIMEOUT || m.id == UM_UDP_EVENT) {
            notes_.push_back({m.id, static_cast<int>(m.wParam), static_cast<long>(m.lParam)});
            if (loop_) loop_->exit(0);
        }
        return DefWndProc(m);
    }

private:
    // id tells a reply, a time-out or an event; kind is the request or event kind; result is the
    // outcome, where 0 is treated as refusal by the commands and, for WPS events, carries the
    // status number.
    struct Note {
        uint32_t id;
        int kind;
        long result;
    };

    // The next message of the engine, or an expired limit timer.
    bool next(Note& n, plat::Timer* limit = nullptr) {
        // Runs a nested modal loop until WndProc queues a note. Notes already queued are handed
        // out even after the limit timer fired; false comes only when the limit was hit and the
        // queue is empty. A termination signal ends the command with 128 plus the signal number.
        while (notes_.empty()) {
            if (limit && limitHit_) return false;
            plat::ModalLoop loop;
            loop_ = &loop;
            loop.exec();
            loop_ = nullptr;
            if (plat::TerminationSignal()) throw Stop{128 + plat::TerminationSignal(), "interrupted"};
            // A loop that returned on its own, with nothing queued and no limit reached, would
            // otherwise be re-entered forever, so the command ends with kNoReply.
            if (notes_.empty() && !(limit && limitHit_) && !loop.exited())
                throw Stop{kNoReply, "nothing more will come (the message loop ran dry)"};
        }
        n = notes_.front();
        notes_.pop_front();
        return true;
    }

    // Waits for the reply or time-out of one of the kinds; status events are
    // kept for the WPS run, everything else is passed over.
    Note await(std::initializer_list<int> kinds) {
        // Has no limit: it ends only with a note of a wanted kind, either a reply or a time-out,
        // which callers tell apart by id, or with a Stop from next. Notes of other kinds are
        // logged and dropped.
        for (;;) {
            Note n{};
            next(n);
            if (n.id == UM_UDP_EVENT) {
                events_.push_back(n);
                continue;
            }
            if (std::find(kinds.begin(), kinds.end(), n.kind) != kinds.end()) return n;
            DebugPrint("klvctl: passed over message %u kind %d", n.id, n.kind);
        }
    }

    // engine_ exists only after run has created it, so no command may be called before that.
    TFormUDP& e() { return *engine_; }
    void discover();
    void chooseDevice();
    void login();
    void readConfig();
    Note writeWithRetry(const std::function<void()>& send, int kind, bool logoutFirst);

    int cmdDiscover();
    int cmdShowConfig(bool station);
    int cmdGetMode();
    int cmdSetIp();
    int cmdSetStation();
    int cmdSetMode();
    int cmdChangePassword();
    int cmdSurvey();
    int cmdWps();

    QJsonObject configJson() const;
    void printConfig(const QJsonObject& cfg) const;
    void print(const QJsonValue& json, const std::string& table) const;
    // Progress lines go only into the table output, so a --json run prints a single document.
    void say(const std::string& line) const {
        if (!o_.json) out_ << line << "\n";
    }

    const Options& o_;
    std::ostream& out_;
    std::ostream& err_;
    IpHelp& help_;
    // Owned here; run also publishes it through the global FormUDP pointer.
    std::unique_ptr<TFormUDP> engine_;
    // Filled by WndProc in arrival order and emptied from the front by next.
    std::deque<Note> notes_;
    // Status events met while await waited for something else.
    std::vector<Note> events_;
    // Points at the loop next is running, or is null, so WndProc and the WPS timer know whether
    // there is a loop to exit.
    plat::ModalLoop* loop_ = nullptr;
    // Set by the WPS timer; cmdWps clears it before starting the timer.
    bool limitHit_ = false;
    // The discovery answers, read from the engine once the discover request ends.
    std::vector<DeviceEntry> devices_;
    uint32_t lastWscStart = 0;  // tick of the last "Start WSC Process"; 0 until one comes
};

// Exactly one of the two forms is written: the JSON value, indented, as an array or object
// document, or the prepared table text.
void Session::print(const QJsonValue& json, const std::string& table) const {
    if (o_.json) {
        const QJsonDocument doc = json.isArray() ? QJsonDocument(json.toArray()) : QJsonDocument(json.toObject());
        out_ << doc.toJson(QJsonDocument::Indented).toStdString();
    } else {
        out_ << table;
    }
}

// A time-out of the discover request is not a failure; the list read afterwards may simply be
// empty, which chooseDevice and cmdDiscover handle.
void Session::discover() {
    if (!e().SendDiscover(o_.waitMs, true)) throw Stop{kNoDevice, "no usable network adapter (no socket could be opened)"};
    await({REQ_DISCOVER});
    e().GetDeviceList(devices_);
}

// With --device the matching entry is used, the last one if several match; without it exactly one
// answer is required, and with several the message lists their MACs.
void Session::chooseDevice() {
    const DeviceEntry* chosen = nullptr;
    if (o_.haveDevice) {
        for (const auto& d : devices_)
            if (std::memcmp(d.DeviceMac, o_.device.data(), 6) == 0) chosen = &d;
        if (!chosen)
            throw Stop{kNoDevice, "device " + macText(o_.device.data()) + " did not answer the discovery (" +
                                      std::to_string(devices_.size()) + " found)"};
    } else if (devices_.size() == 1) {
        chosen = &devices_[0];
    } else if (devices_.empty()) {
        throw Stop{kNoDevice, "no device answered the discovery"};
    } else {
        std::string list;
        for (const auto& d : devices_) list += " " + macText(d.DeviceMac);
        throw Stop{kNoDevice, std::to_string(devices_.size()) + " devices answered; choose one with --device:" + list};
    }
    // As the device list's Configure does.
    g_Var.SelDevice = *chosen;
    // The current and new settings are reset after the selection so the login and reads that
    // follow start from initialised records.
    CGlobalVar::InitIPSetting(g_Var.CurIPSetting);
    CGlobalVar::InitIPSetting(g_Var.NewIPSetting);
    g_Var.InitWlSetting(g_Var.CurWlSetting);
    g_Var.InitWlSetting(g_Var.NewWlSetting);
}

void Session::login() {
    // The engine's login is made with the password held in g_Var, so it is placed there before
    // sending.
    g_Var.Password = o_.password;
    e().SendLogin(wait_ms::Login);
    const Note n = await({REQ_LOGIN});
    if (n.id == UM_UDP_TIMEOUT) throw Stop{kNoReply, "no answer to the login"};
    if (n.result == 0) throw Stop{kRefused, "Unable to login the deivce. (wrong password?)"};
}

void Session::readConfig() {
    e().SendGetConfig(wait_ms::GetConfig);
    const Note n = await({REQ_GET_CONFIG});
    // Only a time-out fails here; the reply's result is not looked at.
    if (n.id == UM_UDP_TIMEOUT) throw Stop{kNoReply, "no answer to the configuration request"};
}

// The main request of a write, with the wizard's rule: sent while logged
// in, otherwise after one login; a lost request allows one re-login (after
// a logout sent without waiting, where the wizard's page does so), whose
// acceptance repeats the request.
Session::Note Session::writeWithRetry(const std::function<void()>& send, int kind, bool logoutFirst) {
    // Trace of one lost request: send, time-out, optional logout, login; the accepted login calls
    // step, which sends again if the engine is logged in; a second time-out throws kNoReply.
    // Replies come back whatever their result, so each caller checks result itself.
    bool retryArmed = true;
    auto step = [&] {
        // step rechecks LoggedIn each time; once the one retry is spent, a login that leaves the
        // session closed ends the command with kRefused.
        if (e().LoggedIn) {
            send();
        } else if (retryArmed) {
            retryArmed = false;
            e().SendLogin(wait_ms::Login);
        } else {
            throw Stop{kRefused, "the device ended the session"};
        }
    };
    step();
    for (;;) {
        const Note n = await({kind, REQ_LOGIN});
        if (n.kind == REQ_LOGIN) {
            if (n.id == UM_UDP_TIMEOUT) throw Stop{kNoReply, "no answer to the login"};
            if (n.result == 0) throw Stop{kRefused, "the device refused the login"};
            step();
            continue;
        }
        if (n.id == UM_UDP_RESPONSE) return n;
        if (!retryArmed) throw Stop{kNoReply, "no answer to the request, also after logging in again"};
        retryArmed = false;
        DebugPrint("klvctl: request %d lost, logging in again", kind);
        // The logout is sent with a zero wait, so no reply to it is waited for before the login.
        if (logoutFirst) e().SendLogout(0);
        e().SendLogin(wait_ms::Login);
    }
}

// Keys use the settings' own field names so the JSON and the table share them; the channel list
// stops at the first zero entry.
QJsonObject Session::configJson() const {
    const IPSetting& ip = g_Var.CurIPSetting;
    const WlSetting& w = g_Var.CurWlSetting;
    QJsonArray channels;
    for (size_t i = 0; i < sizeof w.WL_CH_LIST && w.WL_CH_LIST[i]; ++i) channels.append(w.WL_CH_LIST[i]);
    QJsonObject o;
    o["DeviceMode"] = g_Var.DeviceMode;
    o["IP_MODE"] = static_cast<int>(ip.IP_MODE);
    o["LAN_IP"] = QString::fromStdString(plat::IpToText(ip.LAN_IP));
    o["LAN_NETMASK"] = QString::fromStdString(plat::IpToText(ip.LAN_NETMASK));
    o["LAN_GATEWAY"] = QString::fromStdString(plat::IpToText(ip.LAN_GATEWAY));
    o["WL_SSID"] = text8(w.WL_SSID, sizeof w.WL_SSID);
    o["WL_CH_LIST"] = channels;
    o["WL_STD_CH"] = w.WL_STD_CH;
    o["WL_EXT_CH"] = w.WL_EXT_CH;
    o["WL_SECURITY_MODE"] = static_cast<int>(w.WL_SECURITY_MODE);
    o["WL_AUTH_MODE"] = static_cast<int>(w.WL_AUTH_MODE);
    o["WL_WEPKEY_LEN"] = static_cast<int>(w.WL_WEPKEY_LEN);
    o["WL_WPA_MODE"] = static_cast<int>(w.WL_WPA_MODE);
    o["WL_WPA_CIPHER"] = static_cast<int>(w.WL_WPA_CIPHER);
    o["WL_WIRELESS_MODE"] = static_cast<int>(w.WL_WIRELESS_MODE);
    // qint64 keeps the full unsigned 32-bit PIN range in the JSON number.
    o["WL_WPS_PIN"] = static_cast<qint64>(w.WL_WPS_PIN);
    o["ApClientPIN"] = text8(g_Var.ApClientPIN, sizeof g_Var.ApClientPIN);
    return o;
}

// Prints the keys in a fixed order, each padded to 18 columns: arrays become space-separated
// numbers, strings are printed as they are, other values as integers.
void Session::printConfig(const QJsonObject& cfg) const {
    std::ostringstream t;
    static const char* order[] = {"DeviceMode",      "IP_MODE",          "LAN_IP",        "LAN_NETMASK",
                                  "LAN_GATEWAY",     "WL_SSID",          "WL_CH_LIST",    "WL_STD_CH",
                                  "WL_EXT_CH",       "WL_SECURITY_MODE", "WL_AUTH_MODE",  "WL_WEPKEY_LEN",
                                  "WL_WPA_MODE",     "WL_WPA_CIPHER",    "WL_WIRELESS_MODE", "WL_WPS_PIN",
                                  "ApClientPIN"};
    for (const char* k : order) {
        const QJsonValue v = cfg.value(k);
        std::string s;
        if (v.isArray()) {
            for (const auto& c : v.toArray()) s += (s.empty() ? "" : " ") + std::to_string(c.toInt());
        } else if (v.isString()) {
            s = v.toString().toStdString();
        } else {
            s = std::to_string(v.toVariant().toLongLong());
        }
        // The PIN is zero-padded to eight digits, so 1234567 prints as 01234567.
        if (std::string(k) == "WL_WPS_PIN") {
            char pin[16];
            snprintf(pin, sizeof pin, "%08lld", v.toVariant().toLongLong());
            s = pin;
        }
        t << std::left << std::setw(18) << k << s << "\n";
    }
    print(cfg, t.str());
}

// With no answers the table says so and the JSON is an empty array, but the exit code is kNoReply
// rather than kDone.
int Session::cmdDiscover() {
    QJsonArray arr;
    std::ostringstream t;
    t << std::left << std::setw(34) << "Name" << std::setw(19) << "MAC" << std::setw(16) << "IP"
      << "Host IP\n";
    for (const auto& d : devices_) {
        QJsonObject o;
        o["name"] = text8(d.DevName, sizeof d.DevName);
        o["mac"] = QString::fromStdString(macText(d.DeviceMac));
        o["ip"] = QString::fromStdString(plat::IpToText(d.DeviceIP));
        o["host_ip"] = QString::fromStdString(plat::IpToText(d.HostIP));
        arr.append(o);
        t << std::left << std::setw(34) << o["name"].toString().toStdString() << std::setw(19)
          << o["mac"].toString().toStdString() << std::setw(16) << o["ip"].toString().toStdString()
          << o["host_ip"].toString().toStdString() << "\n";
    }
    if (devices_.empty()) t << "(no device answered)\n";
    print(arr, t.str());
    return devices_.empty() ? kNoReply : kDone;
}

// The station read adds the client-role fields, among them ApClientPIN, to what readConfig already
// gathered in run.
int Session::cmdShowConfig(bool station) {
    if (station) {
        e().SendStationGetConfig(wait_ms::StationGetConfig);
        const Note n = await({REQ_STATION_GET_CONFIG});
        if (n.id == UM_UDP_TIMEOUT) throw Stop{kNoReply, "no answer to the station configuration request"};
    }
    printConfig(configJson());
    return kDone;
}

int Session::cmdGetMode() {
    e().SendGetMode(wait_ms::GetMode);
    // The mode request is answered under the configuration request kind, so that is the kind
    // waited for.
    const Note n = await({REQ_GET_CONFIG});
    if (n.id == UM_UDP_TIMEOUT) throw Stop{kNoReply, "no answer to the mode request"};
    QJsonObject o;
    o["DeviceMode"] = g_Var.DeviceMode;
    const char* name = g_Var.DeviceMode == DEVICE_AP ? "Access Point" : g_Var.DeviceMode == DEVICE_WBRIDGE ? "AP Client" : "unknown";
    o["name"] = name;
    print(o, "DeviceMode        " + std::to_string(g_Var.DeviceMode) + " (" + name + ")\n");
    return kDone;
}

int Session::cmdSetIp() {
    // The setup-method page starts from what the device has.
    g_Var.NewIPSetting = g_Var.CurIPSetting;
    IPSetting& n = g_Var.NewIPSetting;
    n.IP_MODE = o_.dhcp ? 1 : 0;
    if (!o_.dhcp) {
        n.LAN_IP = o_.ip;
        n.LAN_NETMASK = o_.mask;
        n.LAN_GATEWAY = o_.gateway;
    }
    QJsonObject res;
    const IPSetting& c = g_Var.CurIPSetting;
    // Nothing is sent when DHCP is already on, or when static mode is kept and the whole record
    // matches the current one byte for byte.
    if (n.IP_MODE == 1 && c.IP_MODE == 1) {
        DebugPrint("DHCP enabled already");
        res["result"] = "unchanged";
    } else if (n.IP_MODE == 0 && c.IP_MODE == 0 && std::memcmp(&n, &c, sizeof n) == 0) {
        DebugPrint("DHCP have disabled and static IP is the same.");
        res["result"] = "unchanged";
    } else {
        // The logout before a retry login follows the wizard's IP page; a reply with result 0 is a
        // refusal.
        const Note r = writeWithRetry([this] { e().SendIPSetting(wait_ms::SetIP); }, REQ_SET_IP, true);
        if (r.result == 0) throw Stop{kRefused, "the device refused the IP settings"};
        res["result"] = "accepted";
    }
    res["IP_MODE"] = static_cast<int>(n.IP_MODE);
    // The addresses are reported only for a static setting, since with DHCP they are whatever the
    // device had.
    if (!o_.dhcp) {
        res["LAN_IP"] = QString::fromStdString(plat::IpToText(n.LAN_IP));
        res["LAN_NETMASK"] = QString::fromStdString(plat::IpToText(n.LAN_NETMASK));
        res["LAN_GATEWAY"] = QString::fromStdString(plat::IpToText(n.LAN_GATEWAY));
    }
    print(res, res["result"].toString() == "accepted" ? "IP settings accepted by the device\n"
                                                      : "IP settings unchanged: the device has them already\n");
    return kDone;
}

int Session::cmdSetStation() {
    // The wizard starts the profile from what the device reported, then the
    // security page writes its part.
    g_Var.NewWlSetting = g_Var.CurWlSetting;
    WlSetting& w = g_Var.NewWlSetting;
    CopyTextField(w.WL_SSID, sizeof w.WL_SSID, o_.ssid.data(), o_.ssid.size());
    w.WL_SECURITY_MODE = static_cast<uint32_t>(o_.security);
    w.WL_WIRELESS_MODE = static_cast<uint32_t>(o_.wirelessMode);
    // With no security, the WEP and WPA fields are set to fixed neutral values: key index 1, WPA
    // mode 2, cipher 2, keys zeroed.
    if (o_.security == klv::SEC_NONE) {
        w.WL_AUTH_MODE = 0;
        w.WL_WEPKEY_LEN = 0;
        w.WL_WEPKEY_INDEX = 1;
        std::memset(w.WL_WEPKEY, 0, sizeof w.WL_WEPKEY);
        w.WL_WPA_MODE = 2;
        w.WL_WPA_CIPHER = 2;
        std::memset(w.WL_WPA_PSK, 0, sizeof w.WL_WPA_PSK);
    } else if (o_.security == klv::SEC_WEP) {
        const size_t n = o_.key.size();
        std::string key = o_.key;
        // Hex WEP keys are sent in upper case; WL_WEPKEY_LEN is 1 for the 13- and 26-character
        // keys and 0 for the 5- and 10-character ones.
        if (n == 10 || n == 26)
            std::transform(key.begin(), key.end(), key.begin(), [](unsigned char ch) { return std::toupper(ch); });
        w.WL_WEPKEY_LEN = (n == 13 || n == 26) ? 1 : 0;
        CopyTextField(w.WL_WEPKEY, sizeof w.WL_WEPKEY, key.data(), key.size());
        w.WL_AUTH_MODE = static_cast<uint32_t>(o_.auth);
    } else {
        w.WL_WPA_MODE = static_cast<uint32_t>(o_.wpaMode);
        CopyTextField(w.WL_WPA_PSK, sizeof w.WL_WPA_PSK, o_.key.data(), o_.key.size());
        // Without --cipher the cipher follows the WPA mode: mode 0 gives 0 (TKIP), mode 1 gives 1
        // (AES), mode 2 gives 2 (both).
        w.WL_WPA_CIPHER = static_cast<uint32_t>(o_.cipher >= 0 ? o_.cipher : (o_.wpaMode == 0 ? 0 : o_.wpaMode == 1 ? 1 : 2));
    }
    const Note r = writeWithRetry(
        [this] {
            DebugPrint("not DEVICE_AP");
            e().SendWlStationSetting(wait_ms::SetStation);
        },
        REQ_SET_STATION, true);
    if (r.result == 0) throw Stop{kRefused, "the device refused the wireless settings"};
    // After acceptance the device is given 3 seconds before the station read whose result is
    // reported as "station".
    DelayWithMessages(3000);
    e().SendStationGetConfig(wait_ms::StationGetConfig);
    const Note s = await({REQ_STATION_GET_CONFIG});
    if (s.id == UM_UDP_TIMEOUT) throw Stop{kNoReply, "settings accepted, but no answer to the station configuration read"};
    QJsonObject res;
    res["result"] = "accepted";
    res["station"] = configJson();
    std::ostringstream t;
    t << "Wireless settings accepted by the device\n";
    print(res, t.str());
    return kDone;
}

int Session::cmdSetMode() {
    e().SendGetMode(wait_ms::GetMode);
    // The reply is not checked, so a time-out leaves the DeviceMode that readConfig produced.
    await({REQ_GET_CONFIG});  // its loss is no failure: the mode from the configuration read stands
    QJsonObject res;
    res["DeviceMode"] = o_.mode;
    if (g_Var.DeviceMode == o_.mode) {
        res["result"] = "unchanged";
        print(res, "The device is in that mode already\n");
        return kDone;
    }
    // g_Var.DeviceMode is set before sending because the send lambda reads it at each attempt,
    // including a retry.
    g_Var.DeviceMode = o_.mode;
    const Note r = writeWithRetry([this] { e().SendSetMode(wait_ms::SetMode, g_Var.DeviceMode); }, REQ_SET_MODE, false);
    if (r.result == 0) throw Stop{kRefused, "the device refused the mode"};
    // The configuration is read again after acceptance, and the mode reported is whatever g_Var
    // holds after that read.
    readConfig();
    DelayWithMessages(3000);
    res["result"] = "accepted";
    res["DeviceMode"] = g_Var.DeviceMode;
    print(res, "Mode accepted; the device reports mode " + std::to_string(g_Var.DeviceMode) + "\n");
    return kDone;
}

int Session::cmdChangePassword() {
    // The old password is kept so each change request is sent while g_Var holds it, and so a
    // failure can restore it.
    const std::string oldPw = g_Var.Password;
    const std::string& newPw = o_.newPassword;
    bool retryArmed = true, changed = false, oldKeyRelogin = false, probingNewKey = false;
    auto sendChange = [&] {
        g_Var.Password = oldPw;
        if (!e().SendChangePswd(wait_ms::ChangePswd, newPw)) throw Stop{kUsage, "the new password is too long"};
    };
    auto relogin = [&] {
        e().SendLogout(0);
        e().SendLogin(wait_ms::Login);
    };
    // After a lost change the old key is tried first; if the device no longer
    // takes it, one login with the new key tells whether the change was made.
    auto probeNewKey = [&] {
        // Only allowed once, and only after a lost change where the re-login with the old key is
        // still pending.
        if (!oldKeyRelogin || probingNewKey) return false;
        probingNewKey = true;
        g_Var.Password = newPw;
        e().SendLogin(wait_ms::Login);
        return true;
    };
    auto fail = [&](int code, const std::string& why) {
        // On failure g_Var keeps the key the device is believed to take: the new one once the
        // change was confirmed, else the old one.
        g_Var.Password = changed ? newPw : oldPw;
        throw Stop{code, "Unable to change password. (" + why + ")"};
    };
    // Happy path: change reply accepted, logout and login with the new key, login accepted,
    // configuration read, and its reply ends the loop.
    sendChange();
    for (;;) {
        // Both configuration kinds are awaited because the new-key login is confirmed by a
        // configuration read; any reply of either kind ends the loop.
        const Note n = await({REQ_CHANGE_PSWD, REQ_LOGIN, REQ_GET_CONFIG, REQ_STATION_GET_CONFIG});
        if (n.id == UM_UDP_RESPONSE) {
            if (n.kind == REQ_CHANGE_PSWD) {
                if (n.result == 0) fail(kRefused, "the device refused it");
                g_Var.Password = newPw;
                changed = true;
                oldKeyRelogin = false;
                relogin();
            } else if (n.kind == REQ_LOGIN) {
                if (n.result == 0) {
                    if (!probeNewKey()) fail(kRefused, "the login was refused");
                } else if (changed || probingNewKey) {
                    changed = true;
                    e().SendGetConfig(wait_ms::GetConfig);
                } else {
                    // An accepted login with the old key after a lost change means the change did
                    // not happen, so the change request is sent once more.
                    oldKeyRelogin = false;
                    sendChange();
                }
            } else {
                break;  // the configuration read under the new key: done
            }
        } else if (n.kind == REQ_CHANGE_PSWD) {
            g_Var.Password = oldPw;
            if (!retryArmed) fail(kNoReply, "no answer to the change request");
            retryArmed = false;
            oldKeyRelogin = true;
            probingNewKey = false;
            relogin();
        } else if (n.kind == REQ_LOGIN) {
            // A lost login may still be the old key failing after a lost change, so the new key
            // gets its one probe before giving up.
            if (!probeNewKey()) fail(kNoReply, "no answer to the login");
        } else {
            fail(kNoReply, "no answer to the configuration read");
        }
    }
    QJsonObject res;
    res["result"] = "changed";
    print(res, "Password changed; the device now takes the new password\n");
    return kDone;
}

int Session::cmdSurvey() {
    // run has already logged in; the check covers a session that is no longer logged in.
    if (!e().LoggedIn) login();
    e().SendSiteSurvey(wait_ms::SiteSurvey);
    const Note n = await({REQ_SITE_SURVEY});
    if (n.id == UM_UDP_TIMEOUT) throw Stop{kNoReply, "no answer to the site survey"};
    std::vector<SurveyEntry> list;
    // --wps-only takes the engine's WPS list instead of the full list.
    if (o_.wpsOnly)
        e().GetWpsSurveyList(list);
    else
        e().GetSurveyList(list);
    QJsonArray arr;
    std::ostringstream t;
    t << std::left << std::setw(34) << "SSID" << std::setw(19) << "BSSID" << std::setw(5) << "Ch" << std::setw(8)
      << "Signal" << std::setw(10) << "Cipher" << std::setw(18) << "Auth"
      << "WPS\n";
    for (const auto& s : list) {
        QJsonObject o;
        // Codes beyond the tables print as empty text, while the JSON still carries the raw
        // numbers.
        const char* enc = s.Encryption < 5 ? kEncryption[s.Encryption] : "";
        const char* auth = s.Authentication < 8 ? kAuthentication[s.Authentication] : "";
        o["ssid"] = QString::fromLocal8Bit(s.Ssid.c_str());
        o["bssid"] = QString::fromStdString(macText(s.Bssid));
        o["channel"] = s.Channel;
        o["signal"] = s.Signal;
        o["encryption"] = s.Encryption;
        o["encryption_text"] = enc;
        o["authentication"] = s.Authentication;
        o["authentication_text"] = auth;
        o["wps"] = s.Wps;
        arr.append(o);
        t << std::left << std::setw(34) << s.Ssid << std::setw(19) << macText(s.Bssid) << std::setw(5) << s.Channel
          << std::setw(8) << (std::to_string(s.Signal) + "%") << std::setw(10) << enc << std::setw(18) << auth
          << (s.Wps ? "yes" : "no") << "\n";
    }
    if (list.empty()) t << "(no network heard)\n";
    print(arr, t.str());
    return kDone;
}

// Both reads are waited for but their time-outs are not treated as failures; the station read
// supplies ApClientPIN for the PIN method.
int Session::cmdWps() {
    // The WPS method page, entered: the device's PIN, then the
    // configuration in the background.
    e().SendStationGetConfig(3000);
    await({REQ_STATION_GET_CONFIG});
    e().SendGetConfig(wait_ms::GetConfig);
    await({REQ_GET_CONFIG});
    if (!o_.pbc) {
        WlSetting& w = g_Var.NewWlSetting;
        // The device's PIN text is parsed as decimal; strtoul stops at the first non-digit and
        // gives 0 when there is none.
        w.WL_WPS_PIN_INPUT = static_cast<uint32_t>(std::strtoul(g_Var.ApClientPIN, nullptr, 10));
        CopyTextField(w.WL_SSID, sizeof w.WL_SSID, o_.ssid.data(), o_.ssid.size());
    }
    g_Var.WPSMethod = o_.pbc ? 1 : 0;
    // Events gathered before this point belong to earlier requests and are dropped.
    events_.clear();

    QJsonArray reported;
    auto report = [&](int status) {
        QJsonObject ev;
        ev["status"] = status;
        ev["text"] = WpsStatusText(status);
        reported.append(ev);
        say("status " + std::to_string(status) + ": " + WpsStatusText(status));
    };
    // WPS outcomes return through finish rather than Stop, so the JSON document still carries the
    // reported events; station settings are added only on success.
    auto finish = [&](const std::string& result, int code, const std::string& message) {
        if (o_.json) {
            QJsonObject res;
            res["method"] = o_.pbc ? "pbc" : "pin";
            res["events"] = reported;
            res["result"] = QString::fromStdString(result);
            if (code == kDone) res["station"] = configJson();
            print(res, "");
        } else {
            out_ << message << "\n";
        }
        return code;
    };

    const int kind = o_.pbc ? REQ_WPS_PBC : REQ_WPS_PIN;
    const Note r = writeWithRetry(
        [this] {
            if (o_.pbc)
                e().SendWPSPBC(wait_ms::Wps);
            else
                e().SendWPSPIN(wait_ms::Wps);
        },
        kind, true);
    // A refused request ends the run with kRefused through finish, so it still yields the WPS
    // result document.
    if (r.result == 0) return finish("refused", kRefused, "The device refused the WPS request");
    say(o_.pbc ? "WPS started: press the WPS button on your router." : "WPS started with the device's PIN.");

    // Status events until the device reports the end, at most 180 s.
    plat::Timer limit([this] {
        // Fires after 180000 ms, that is 180 s, and ends the running loop so next can report the
        // limit.
        limitHit_ = true;
        if (loop_) loop_->exit(0);
    });
    // The flag is cleared before the timer is enabled, so a limit from an earlier run cannot end
    // this one at once.
    limitHit_ = false;
    limit.setInterval(180000);
    limit.setEnabled(true);
    events_.clear();
    bool readStation = false;
    while (!readStation) {
        Note n{};
        if (!next(n, &limit)) return finish("timeout", kNoReply, "No end of the WPS run within 180 s");
        // Notes are taken with next, not await, so replies, time-outs and other events arriving
        // now are skipped.
        if (n.id != UM_UDP_EVENT || n.kind != UDP_EVENT_WPS_STATUS) continue;
        const int status = static_cast<int>(n.result);
        report(status);
        DebugPrint("klvctl::RecvWPSStatus %d=%s", status, WpsStatusText(status));
        switch (status) {
            case klv::WPS_IDLE:
                limit.setEnabled(false);
                // An idle status counts as success only within 100000 ms of the last start event;
                // the unsigned subtraction stays correct across a tick wrap. With no start yet,
                // lastWscStart is 0, so the difference is the whole tick count. On success the
                // device gets 25 s before the station read.
                if (plat::GetTickCount() - lastWscStart <= 100000u) {
                    DelayWithMessages(25000);
                    readStation = true;
                } else {
                    return finish("failed", kRefused, "WPS failed: the device went idle");
                }
                break;
            case klv::WPS_FAIL:
                limit.setEnabled(false);
                return finish("failed", kRefused, "WPS failed");
            case klv::WPS_START: lastWscStart = plat::GetTickCount(); break;
            case klv::WPS_CONFIGURED:
                limit.setEnabled(false);
                // Only the push-button method waits 5 s before the station read.
                if (o_.pbc) plat::Sleep(5000);
                readStation = true;
                break;
            default: break;
        }
    }
    // Events after the end are not taken.
    for (const auto& ev : events_) DebugPrint("klvctl: ignore UM_UDP_EVENT %d, %d", ev.kind, static_cast<int>(ev.result));
    events_.clear();
    // The final station read supplies the settings that finish adds to a successful result.
    e().SendStationGetConfig(wait_ms::StationGetConfig);
    const Note s = await({REQ_STATION_GET_CONFIG});
    if (s.id == UM_UDP_TIMEOUT) return finish("timeout", kNoReply, "No answer to the station configuration read");
    return finish("connected", kDone, "WPS done: the device has joined the network");
}

int Session::run() {
    // The filter is cleared first so every adapter is listed; each requested name must be among
    // them, and only then is the filter set for the engine.
    if (!o_.interfaces.empty()) {
        std::vector<plat::AdapterInfo> all;
        help_.SetAdapterFilter({});
        help_.GetAdapters(all);
        for (const auto& name : o_.interfaces) {
            const bool known = std::any_of(all.begin(), all.end(), [&](const plat::AdapterInfo& a) { return a.name == name; });
            if (!known) {
                std::string names;
                for (const auto& a : all) names += " " + a.name;
                throw Stop{kNoDevice, "no network adapter '" + name + "' is up (adapters:" + names + ")"};
            }
        }
        help_.SetAdapterFilter(o_.interfaces);
    }
    // The engine is created after the adapter filter is in place and is reachable through FormUDP
    // as well as engine_.
    engine_ = std::make_unique<TFormUDP>(g_Var, &help_);
    FormUDP = engine_.get();
    // discover ends here; every other command needs a chosen device, a login and a configuration
    // read, in this order, before its own requests.
    discover();
    if (o_.command == "discover") return cmdDiscover();
    chooseDevice();
    login();
    readConfig();
    const std::string& c = o_.command;
    if (c == "get-config") return cmdShowConfig(false);
    if (c == "station-config") return cmdShowConfig(true);
    if (c == "get-mode") return cmdGetMode();
    if (c == "set-ip") return cmdSetIp();
    if (c == "set-station") return cmdSetStation();
    if (c == "set-mode") return cmdSetMode();
    if (c == "change-password") return cmdChangePassword();
    if (c == "survey") return cmdSurvey();
    // ParseArgs admits only the listed commands, so the one left here is wps.
    return cmdWps();
}

}  // namespace

// The Session becomes the main window so the engine's messages reach its WndProc; the previous
// main window is restored after a normal return and after a Stop.
int Run(const Options& o, std::ostream& out, std::ostream& err, IpHelp& help) {
    Session s(o, out, err, help);
    plat::MessageTarget* previousMain = plat::MainWindow();
    plat::SetMainWindow(&s);
    int code = kDone;
    try {
        code = s.run();
    } catch (const Stop& stop) {
        code = stop.code;
        // The message always goes to err; with --json a small error document with the message and
        // exit code also goes to out.
        err << "klvctl: " << stop.message << "\n";
        if (o.json) {
            QJsonObject e;
            e["error"] = QString::fromStdString(stop.message);
            e["exit"] = stop.code;
            out << QJsonDocument(e).toJson(QJsonDocument::Indented).toStdString();
        }
    }
    plat::SetMainWindow(previousMain);
    return code;
}

}  // namespace klvctl
