/*
 * Builds a DeviceSetup from INI text and command-line settings. LoadDeviceFile reads the file
 * under size and type limits, refuses over-long lines, and parses with inih into a copy of the
 * setup. It commits the copy only when every entry applies and every heard network has an SSID.
 * Each entry goes to ApplySetting, which picks a table of KeyRules by section; a rule's closure
 * parses one value into one field of DeviceState, WirelessConfig, HeardNetwork or DeviceConfig.
 * [faults] entries are passed to ApplyFaultOption. NthDevice derives the members of a --count
 * group from one base state.
 */
#include "device/statefile.h"

#include <fcntl.h>
#include <ini.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

#include "host/inilines.h"
#include "host/utility.h"

namespace klvdev {

namespace {

// Surrounding quotes are stripped, so a value may keep leading blanks.
std::string unquote(const std::string& s) {
    // Only one matching pair at both ends is removed. The value is trimmed before this, so quotes
    // can keep blanks: "' x'" becomes " x", while a lone quote stays.
    if (s.size() >= 2 && ((s.front() == '"' && s.back() == '"') || (s.front() == '\'' && s.back() == '\'')))
        return s.substr(1, s.size() - 2);
    return s;
}

bool number(const std::string& text, unsigned long max, unsigned long& out) {
    const std::string t = TrimText(text);
    // After trimming, only 1 to 10 decimal digits pass, with no sign. For example, "007" gives 7,
    // while "-1" and "+7" are refused.
    if (t.empty() || t.size() > 10) return false;
    for (char c : t)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    out = std::strtoul(t.c_str(), nullptr, 10);
    return out <= max;
}

bool flag(const std::string& text, bool& out) {
    const std::string t = LowerText(TrimText(text));
    // Matching is case-insensitive. On an unknown word it returns false and leaves out untouched.
    if (t == "1" || t == "yes" || t == "true" || t == "on") out = true;
    else if (t == "0" || t == "no" || t == "false" || t == "off") out = false;
    else return false;
    return true;
}

// A value that is either one of the names or a number up to max.
bool named(const std::string& text, const std::map<std::string, unsigned long>& names, unsigned long max,
           unsigned long& out) {
    // The name is looked up first and a plain number second. For example, with kModes, "AP" gives
    // 1 and "2" gives 2.
    const std::string t = LowerText(TrimText(text));
    auto it = names.find(t);
    if (it != names.end()) {
        out = it->second;
        return true;
    }
    return number(t, max, out);
}

// Always returns false, so rules can end with "ok || bad(...)".
bool bad(std::string& error, const std::string& key, const std::string& value, const char* want) {
    error = "bad value '" + value + "' for " + key + " (" + want + ")";
    return false;
}

// Several names may share one number.
const std::map<std::string, unsigned long> kSecurity = {{"none", 0}, {"wep", 1}, {"wpa", 2}, {"wpa-psk", 2}};
const std::map<std::string, unsigned long> kEncryption = {
    {"none", 0}, {"wep", 1}, {"tkip", 2}, {"aes", 3}, {"tkip/aes", 4}};
const std::map<std::string, unsigned long> kAuthentication = {
    {"open", 0},      {"wpa-psk", 2}, {"wpa2-psk", 3}, {"wpa/wpa2-psk", 4},
    {"wpa", 5},       {"wpa2", 6},    {"wpa/wpa2", 7}};

// One key of a section: stores the value into its field of the target, or
// says (through bad()) what the value should have been.
template <typename T>
struct KeyRule {
    const char* key;
    // Returns false with error filled on a bad value. A rule may leave its field partly changed on
    // failure.
    std::function<bool(T&, const std::string& key, const std::string& value, std::string& error)> set;
};

template <typename T>
bool applyKey(const std::vector<KeyRule<T>>& rules, T& target, const std::string& key, const std::string& value,
              std::string& error) {
    // Keys are matched exactly, and callers lower them first. The "unknown key" prefix is what
    // ApplySetting's unknownIn tests for.
    for (const auto& r : rules)
        if (key == r.key) return r.set(target, key, value, error);
    error = "unknown key '" + key + "'";
    return false;
}

// The rule makers, one per kind of value.
template <typename T>
KeyRule<T> textKey(const char* key, std::string T::*field, size_t max = std::string::npos, const char* want = "") {
    // max defaults to npos, meaning no length limit. Length is counted in bytes.
    return {key, [=](T& t, const std::string& k, const std::string& v, std::string& e) {
                if (v.size() > max) return bad(e, k, v, want);
                t.*field = v;
                return true;
            }};
}

template <typename T, typename F>
KeyRule<T> numberKey(const char* key, F T::*field, unsigned long max, const char* want, unsigned long min = 0) {
    return {key, [=](T& t, const std::string& k, const std::string& v, std::string& e) {
                unsigned long n;
                // max bounds the number before the cast to the field's type. min is raised only
                // for wps_step, so 0 is refused there.
                if (!number(v, max, n) || n < min) return bad(e, k, v, want);
                t.*field = static_cast<F>(n);
                return true;
            }};
}

template <typename T, typename F>
KeyRule<T> namedKey(const char* key, F T::*field, const std::map<std::string, unsigned long>& names, const char* want) {
    // The name maps are captured by reference. They are namespace-scope constants defined above
    // the tables that use them, so they are built first and outlive every rule. Numbers are capped
    // at 255.
    return {key, [=, &names](T& t, const std::string& k, const std::string& v, std::string& e) {
                unsigned long n;
                if (!named(v, names, 255, n)) return bad(e, k, v, want);
                t.*field = static_cast<F>(n);
                return true;
            }};
}

template <typename T>
KeyRule<T> flagKey(const char* key, bool T::*field) {
    return {key, [=](T& t, const std::string& k, const std::string& v, std::string& e) {
                // On a bad word the field keeps its old value.
                return flag(v, t.*field) || bad(e, k, v, "0 or 1");
            }};
}

template <typename T>
KeyRule<T> macKey(const char* key, Mac T::*field, const char* want) {
    return {key, [=](T& t, const std::string& k, const std::string& v, std::string& e) {
                return ParseMac(v, t.*field) || bad(e, k, v, want);
            }};
}

template <typename T>
KeyRule<T> ipKey(const char* key, uint32_t T::*field) {
    return {key, [=](T& t, const std::string& k, const std::string& v, std::string& e) {
                return ParseIp(v, t.*field) || bad(e, k, v, "a dotted IPv4 address");
            }};
}

// "bridge" and "ap-client" give the same value.
const std::map<std::string, unsigned long> kModes = {{"ap", 1}, {"bridge", 2}, {"ap-client", 2}};

const std::vector<KeyRule<DeviceState>> kDeviceKeys = {
    textKey("name", &DeviceState::name, 255, "at most 255 characters"),
    macKey("mac", &DeviceState::mac, "a MAC address like 00:1A:4B:52:00:01"),
    textKey("password", &DeviceState::password, 255, "at most 255 characters"),
    flagKey("dhcp", &DeviceState::dhcp),
    ipKey("ip", &DeviceState::ip),
    ipKey("mask", &DeviceState::mask),
    ipKey("gateway", &DeviceState::gateway),
    ipKey("dhcp_lease", &DeviceState::dhcpLease),
    namedKey("mode", &DeviceState::mode, kModes, "ap, bridge or a number"),
    numberKey("wps_pin", &DeviceState::wpsPin, 0xFFFFFFFFul, "a number"),
    // The wizard keeps it in a 12-byte field.
    textKey("client_pin", &DeviceState::clientPin, 11, "at most 11 characters"),
};

// The list is cleared first, so each assignment replaces it. Empty items are skipped: "1,,6,"
// gives {1,6}, and an empty value gives no channels. Channel 0 or anything above 255 fails the
// whole key.
bool channelList(WirelessConfig& w, const std::string& key, const std::string& value, std::string& error) {
    w.channels.clear();
    size_t start = 0;
    while (start <= value.size()) {
        size_t comma = value.find(',', start);
        if (comma == std::string::npos) comma = value.size();
        const std::string item = TrimText(value.substr(start, comma - start));
        unsigned long n;
        if (!item.empty()) {
            if (!number(item, 255, n) || n == 0) return bad(error, key, value, "channel numbers 1..255, comma-separated");
            w.channels.push_back(static_cast<uint8_t>(n));
        }
        // After the last item, start passes value.size() and the loop ends.
        start = comma + 1;
    }
    if (w.channels.size() > 255) return bad(error, key, value, "at most 255 channels");
    return true;
}

// Serves both [ap] and [station], each against its own WirelessConfig.
const std::vector<KeyRule<WirelessConfig>> kWirelessKeys = {
    textKey("ssid", &WirelessConfig::ssid, 32, "at most 32 characters"),
    {"channels", channelList},
    numberKey("std_channel", &WirelessConfig::stdChannel, 255, "a number 0..255"),
    numberKey("ext_channel", &WirelessConfig::extChannel, 255, "a number 0..255"),
    numberKey("wireless_mode", &WirelessConfig::wirelessMode, 255, "a number 0..255"),
    numberKey("auth", &WirelessConfig::authMode, 255, "a number 0..255"),
    numberKey("wep_key_len", &WirelessConfig::wepKeyLen, 255, "a number 0..255"),
    numberKey("wep_key_index", &WirelessConfig::wepKeyIndex, 255, "a number 0..255"),
    numberKey("wpa_mode", &WirelessConfig::wpaMode, 255, "a number 0..255"),
    numberKey("wpa_cipher", &WirelessConfig::wpaCipher, 255, "a number 0..255"),
    namedKey("security", &WirelessConfig::security, kSecurity, "none, wep, wpa or a number"),
    textKey("wep_key", &WirelessConfig::wepKey),
    textKey("wpa_psk", &WirelessConfig::wpaPsk),
};

const std::vector<KeyRule<HeardNetwork>> kNetworkKeys = {
    textKey("ssid", &HeardNetwork::ssid, 32, "at most 32 characters"),
    macKey("bssid", &HeardNetwork::bssid, "a MAC address"),
    numberKey("channel", &HeardNetwork::channel, 999, "a number 0..999"),
    numberKey("signal", &HeardNetwork::signal, 100, "percent 0..100"),
    namedKey("encryption", &HeardNetwork::encryption, kEncryption, "none, wep, tkip, aes, tkip/aes or a number"),
    namedKey("authentication", &HeardNetwork::authentication, kAuthentication,
             "open, wpa-psk, wpa2-psk, wpa/wpa2-psk, wpa, wpa2, wpa/wpa2 or a number"),
    numberKey("icon", &HeardNetwork::iconFlag, 255, "a number 0..255"),
    flagKey("wps", &HeardNetwork::wps),
    flagKey("wps_button", &HeardNetwork::wpsButtonPressed),
    textKey("wps_pin", &HeardNetwork::wpsPin),
    textKey("key", &HeardNetwork::key),
};

// A key whose value is one of a few words.
template <typename E>
KeyRule<DeviceConfig> choiceKey(const char* key, E DeviceConfig::*field, std::vector<std::pair<const char*, E>> words,
                                const char* want) {
    return {key, [=](DeviceConfig& c, const std::string& k, const std::string& v, std::string& e) {
                const std::string w = LowerText(v);
                for (const auto& [word, value] : words)
                    if (w == word) {
                        c.*field = value;
                        return true;
                    }
                return bad(e, k, v, want);
            }};
}

const std::vector<KeyRule<DeviceConfig>> kBehaviourKeys = {
    choiceKey("reply", &DeviceConfig::replyTo,
              {{"unicast", ReplyTo::Unicast},
               {"broadcast", ReplyTo::Broadcast},
               {"subnet", ReplyTo::SubnetBroadcast},
               {"subnet-broadcast", ReplyTo::SubnetBroadcast}},
              "unicast, broadcast or subnet"),
    choiceKey("bad_request", &DeviceConfig::onBadRequest,
              {{"silent", BadRequest::Silent}, {"refuse", BadRequest::Refuse}}, "silent or refuse"),
    numberKey("login_port", &DeviceConfig::loginPort, 65535, "a port 0..65535"),
    numberKey("connect_timeout", &DeviceConfig::connectTimeoutMs, 86400000, "milliseconds"),
    flagKey("station_check", &DeviceConfig::validateStation),
    {"wps",
     [](DeviceConfig& c, const std::string& k, const std::string& v, std::string& e) {
         // The value is lowered before ParseWpsScript sees it.
         return ParseWpsScript(LowerText(v), c.wpsScript) ||
                bad(e, k, v, "auto, success, fail, idle-soon, late-idle, too-many-ap, no-ap, no-events, custom");
     }},
    {"wps_script",
     [](DeviceConfig& c, const std::string&, const std::string& v, std::string& e) {
         // ParseWpsSteps' own message is kept as the error. Success also switches the script to
         // Custom, so wps_script overrides an earlier wps.
         if (!ParseWpsSteps(v, c.wpsCustom, e)) return false;
         c.wpsScript = WpsScript::Custom;
         return true;
     }},
    numberKey("wps_step", &DeviceConfig::wpsStepMs, 3600000, "milliseconds, at least 1", 1),
    numberKey("jitter", &DeviceConfig::replyJitterMs, 3600000, "milliseconds"),
    numberKey("seed", &DeviceConfig::seed, 0xFFFFFFFFul, "a number"),
};

// The heard network a "[network <label>]" section stands for; the first
// such section read drops the example networks.
HeardNetwork& networkOf(DeviceSetup& setup, const std::string& section, const std::string& sectionIn) {
    // Sections are told apart by their lowered name. The first file section clears the heard list,
    // and the labels are resized to match it; entries without a label get an empty one, which no
    // section name matches. A new network takes its SSID from the original-case text after the
    // first 8 characters: "[network Home Net]" gives "Home Net". A bare "[network]" gets an empty
    // SSID unless an ssid key follows.
    DeviceState& s = setup.state;
    if (!setup.heardFromFile) {
        s.heard.clear();
        setup.heardFromFile = true;
    }
    auto& labels = setup.networkLabels;
    labels.resize(s.heard.size());
    size_t idx = 0;
    while (idx < labels.size() && labels[idx] != section) ++idx;
    if (idx == labels.size()) {
        s.heard.push_back({});
        s.heard.back().ssid = TrimText(sectionIn.substr(std::min<size_t>(sectionIn.size(), 8)));
        labels.push_back(section);
    }
    // For a new section, idx equals the old size, so it indexes the entry just pushed.
    return s.heard[idx];
}

bool isNetworkSection(const std::string& section) {
    // Matches "network", "network x" and "network:x", but not "networks".
    return section.rfind("network", 0) == 0 && (section.size() == 7 || section[7] == ' ' || section[7] == ':');
}

}  // namespace

bool ParseIp(const std::string& text, uint32_t& out) {
    unsigned a, b, c, d;
    char tail;
    if (std::sscanf(TrimText(text).c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4) return false;
    if (a > 255 || b > 255 || c > 255 || d > 255) return false;
    out = (a << 24) | (b << 16) | (c << 8) | d;
    return true;
}

bool ParseWpsSteps(const std::string& text, std::vector<WpsStep>& out, std::string& error) {
    // Steps go into a local vector, so out stays unchanged when any item is bad.
    std::vector<WpsStep> steps;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string item = TrimText(text.substr(start, comma - start));
        if (!item.empty()) {
            const size_t colon = item.find(':');
            unsigned long at, status;
            if (colon == std::string::npos || !number(item.substr(0, colon), 86400000, at) ||
                !number(item.substr(colon + 1), 0x7FFFFFFF, status)) {
                error = "bad WPS step '" + item + "' (MS:STATUS)";
                return false;
            }
            // Empty items are skipped. For example, "1000:3,2000:35" gives two steps, at 1000 and
            // 2000 ms. The third field is true when the status equals WPS_CONFIGURED.
            steps.push_back({static_cast<uint32_t>(at), static_cast<int32_t>(status), status == WPS_CONFIGURED});
        }
        start = comma + 1;
    }
    out = std::move(steps);
    return true;
}

bool ApplySetting(DeviceSetup& setup, const std::string& sectionIn, const std::string& keyIn,
                  const std::string& valueIn, std::string& error) {
    // Section and key are trimmed and case-insensitive. The value is trimmed and unquoted but
    // keeps its case.
    const std::string section = LowerText(TrimText(sectionIn));
    const std::string key = LowerText(TrimText(keyIn));
    const std::string value = unquote(TrimText(valueIn));
    DeviceState& s = setup.state;
    // An unknown key names its section; so does a bad value outside
    // [device] and [behaviour].
    auto unknownIn = [&](const char* name) {
        // unknownIn adds the section name only to unknown-key errors. within adds it to every
        // error.
        if (error.rfind("unknown key", 0) == 0) error += std::string(" in [") + name + "]";
        return false;
    };
    auto within = [&](const std::string& name) { return (error += " in [" + name + "]", false); };
    if (section == "device") return applyKey(kDeviceKeys, s, key, value, error) || unknownIn("device");
    if (section == "ap") return applyKey(kWirelessKeys, s.ap, key, value, error) || within("ap");
    if (section == "station") return applyKey(kWirelessKeys, s.station, key, value, error) || within("station");
    // Network errors name the section as written, label included.
    if (isNetworkSection(section))
        return applyKey(kNetworkKeys, networkOf(setup, section, sectionIn), key, value, error) || within(sectionIn);
    // Both spellings reach the same keys.
    if (section == "behaviour" || section == "behavior")
        return applyKey(kBehaviourKeys, setup.config, key, value, error) || unknownIn("behaviour");
    // The key is the kind and the value the clause list, joined into a --fault option. For
    // example, key login with value "lose,delay=1500" becomes "login:lose,delay=1500".
    if (section == "faults") return ApplyFaultOption(setup.config.faults, key + ":" + value, &error);
    error = "unknown section [" + sectionIn + "]";
    return false;
}

namespace {
struct ParseContext {
    DeviceSetup* setup;
    std::string error;
};

int onEntry(void* user, const char* section, const char* name, const char* value) {
    auto* ctx = static_cast<ParseContext*>(user);
    // Once an entry has failed, every later one is refused too, so the first error's text is the
    // one kept. Returning 0 makes inih report the failure.
    if (!ctx->error.empty()) return 0;
    std::string err;
    // Null names and values from inih are treated as empty strings.
    if (!ApplySetting(*ctx->setup, section ? section : "", name ? name : "", value ? value : "", err)) {
        ctx->error = err;
        return 0;
    }
    return 1;
}

// The whole file, refused unless it is a regular file of a state file's
// size: a device node such as /dev/zero never ends, and a FIFO may never
// deliver anything.
bool readStateFile(const std::string& path, std::string& text, std::string& error) {
    // O_NONBLOCK keeps the open of a FIFO with no writer from blocking. The type check below
    // refuses it anyway.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": cannot be opened";
        return false;
    }
    const std::string tooLarge = path + ": larger than a state file can be (" + std::to_string(kMaxStateFileSize) + " bytes)";
    struct stat st {};
    // fstat on the opened descriptor means the type and size checked are those of the file
    // actually read.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) error = path + ": not a regular file";
    if (ok && st.st_size > kMaxStateFileSize) {
        error = tooLarge;
        ok = false;
    }
    char buf[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0) error = path + ": cannot be read";
            // A return of 0 is end of file and success. A negative return is a read failure.
            ok = n == 0;
            break;
        }
        text.append(buf, static_cast<size_t>(n));
        // The size is checked again after each chunk, because the file may grow after fstat.
        if (text.size() > static_cast<size_t>(kMaxStateFileSize)) {  // it grew while read
            error = tooLarge;
            ok = false;
        }
    }
    ::close(fd);
    return ok;
}
}  // namespace

bool LoadDeviceFile(const std::string& path, DeviceSetup& setup, std::string& error) {
    std::string text;
    if (!readStateFile(path, text, error)) return false;
    // Any line reported by BlankLongIniLines fails the load, and the message names the first one.
    const std::vector<int> tooLong = BlankLongIniLines(text);
    if (!tooLong.empty()) {
        error = path + ":" + std::to_string(tooLong.front()) + ": line longer than " +
                std::to_string(kIniLongestLine) + " bytes";
        return false;
    }
    // Parsing works on a copy, so a file that fails partway leaves setup as it was.
    DeviceSetup work = setup;
    ParseContext ctx{&work, {}};
    const int rc = ini_parse_string_length(text.data(), text.size(), onEntry, &ctx);
    if (rc != 0) {
        // rc, the line of the first failing entry, prefixes the message. If ApplySetting reported
        // nothing, the line itself was not valid INI.
        error = path + ":" + std::to_string(rc) + ": " + (ctx.error.empty() ? "not an INI line" : ctx.error);
        return false;
    }
    // A network gets its SSID from its section label or from an ssid key. One that still has none
    // fails the whole file.
    for (const auto& h : work.state.heard)
        if (h.ssid.empty()) {
            error = path + ": a [network] section without an SSID";
            return false;
        }
    setup = std::move(work);
    return true;
}

DeviceState NthDevice(const DeviceState& base, int i) {
    // Device 0, and any i below it, is the base state unchanged.
    if (i <= 0) return base;
    DeviceState s = base;
    s.mac = MacPlus(base.mac, static_cast<uint32_t>(i));
    // The suffix is the device's 1-based number: i = 2 with name "Lab" gives "Lab-3". The name is
    // then capped at 255 characters, the same limit the name key allows.
    s.name = base.name + "-" + std::to_string(i + 1);
    if (s.name.size() > 255) s.name.resize(255);
    // An address of 0 stays 0 for every device. Otherwise device i gets the base address plus i.
    if (base.ip) s.ip = base.ip + static_cast<uint32_t>(i);
    // The last digit of the base PIN is dropped, i is added, and the result is kept below 10000000
    // before WpsPinFrom rebuilds a PIN. For example, 12345670 with i = 1 gives
    // WpsPinFrom(1234568).
    s.wpsPin = WpsPinFrom((base.wpsPin / 10 + static_cast<uint32_t>(i)) % 10000000);
    return s;
}

}  // namespace klvdev
