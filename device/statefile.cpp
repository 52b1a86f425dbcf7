#include "device/statefile.h"

#include <fcntl.h>
#include <ini.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "host/inilines.h"

namespace klvdev {

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// Surrounding quotes are stripped, so a value may keep leading blanks.
std::string unquote(const std::string& s) {
    if (s.size() >= 2 && ((s.front() == '"' && s.back() == '"') || (s.front() == '\'' && s.back() == '\'')))
        return s.substr(1, s.size() - 2);
    return s;
}

bool number(const std::string& text, unsigned long max, unsigned long& out) {
    const std::string t = trim(text);
    if (t.empty() || t.size() > 10) return false;
    for (char c : t)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    out = std::strtoul(t.c_str(), nullptr, 10);
    return out <= max;
}

bool flag(const std::string& text, bool& out) {
    const std::string t = lower(trim(text));
    if (t == "1" || t == "yes" || t == "true" || t == "on") out = true;
    else if (t == "0" || t == "no" || t == "false" || t == "off") out = false;
    else return false;
    return true;
}

// A value that is either one of the names or a number up to max.
bool named(const std::string& text, const std::map<std::string, unsigned long>& names, unsigned long max,
           unsigned long& out) {
    const std::string t = lower(trim(text));
    auto it = names.find(t);
    if (it != names.end()) {
        out = it->second;
        return true;
    }
    return number(t, max, out);
}

bool bad(std::string& error, const std::string& key, const std::string& value, const char* want) {
    error = "bad value '" + value + "' for " + key + " (" + want + ")";
    return false;
}

const std::map<std::string, unsigned long> kSecurity = {{"none", 0}, {"wep", 1}, {"wpa", 2}, {"wpa-psk", 2}};
const std::map<std::string, unsigned long> kEncryption = {
    {"none", 0}, {"wep", 1}, {"tkip", 2}, {"aes", 3}, {"tkip/aes", 4}};
const std::map<std::string, unsigned long> kAuthentication = {
    {"open", 0},      {"wpa-psk", 2}, {"wpa2-psk", 3}, {"wpa/wpa2-psk", 4},
    {"wpa", 5},       {"wpa2", 6},    {"wpa/wpa2", 7}};

bool wireless(WirelessConfig& w, const std::string& key, const std::string& value, std::string& error) {
    unsigned long n;
    if (key == "ssid") {
        if (value.size() > 32) return bad(error, key, value, "at most 32 characters");
        w.ssid = value;
    } else if (key == "channels") {
        w.channels.clear();
        size_t start = 0;
        while (start <= value.size()) {
            size_t comma = value.find(',', start);
            if (comma == std::string::npos) comma = value.size();
            const std::string item = trim(value.substr(start, comma - start));
            if (!item.empty()) {
                if (!number(item, 255, n) || n == 0) return bad(error, key, value, "channel numbers 1..255, comma-separated");
                w.channels.push_back(static_cast<uint8_t>(n));
            }
            start = comma + 1;
        }
        if (w.channels.size() > 255) return bad(error, key, value, "at most 255 channels");
    } else if (key == "std_channel" || key == "ext_channel" || key == "wireless_mode" || key == "auth" ||
               key == "wep_key_len" || key == "wep_key_index" || key == "wpa_mode" || key == "wpa_cipher") {
        if (!number(value, 255, n)) return bad(error, key, value, "a number 0..255");
        const uint8_t v = static_cast<uint8_t>(n);
        if (key == "std_channel") w.stdChannel = v;
        else if (key == "ext_channel") w.extChannel = v;
        else if (key == "wireless_mode") w.wirelessMode = v;
        else if (key == "auth") w.authMode = v;
        else if (key == "wep_key_len") w.wepKeyLen = v;
        else if (key == "wep_key_index") w.wepKeyIndex = v;
        else if (key == "wpa_mode") w.wpaMode = v;
        else w.wpaCipher = v;
    } else if (key == "security") {
        if (!named(value, kSecurity, 255, n)) return bad(error, key, value, "none, wep, wpa or a number");
        w.security = static_cast<uint8_t>(n);
    } else if (key == "wep_key") {
        w.wepKey = value;
    } else if (key == "wpa_psk") {
        w.wpaPsk = value;
    } else {
        error = "unknown key '" + key + "'";
        return false;
    }
    return true;
}

bool network(HeardNetwork& h, const std::string& key, const std::string& value, std::string& error) {
    unsigned long n;
    bool b;
    if (key == "ssid") {
        if (value.size() > 32) return bad(error, key, value, "at most 32 characters");
        h.ssid = value;
    } else if (key == "bssid") {
        if (!ParseMac(value, h.bssid)) return bad(error, key, value, "a MAC address");
    } else if (key == "channel") {
        if (!number(value, 999, n)) return bad(error, key, value, "a number 0..999");
        h.channel = static_cast<int>(n);
    } else if (key == "signal") {
        if (!number(value, 100, n)) return bad(error, key, value, "percent 0..100");
        h.signal = static_cast<int>(n);
    } else if (key == "encryption") {
        if (!named(value, kEncryption, 255, n)) return bad(error, key, value, "none, wep, tkip, aes, tkip/aes or a number");
        h.encryption = static_cast<uint8_t>(n);
    } else if (key == "authentication") {
        if (!named(value, kAuthentication, 255, n))
            return bad(error, key, value, "open, wpa-psk, wpa2-psk, wpa/wpa2-psk, wpa, wpa2, wpa/wpa2 or a number");
        h.authentication = static_cast<uint8_t>(n);
    } else if (key == "icon") {
        if (!number(value, 255, n)) return bad(error, key, value, "a number 0..255");
        h.iconFlag = static_cast<uint8_t>(n);
    } else if (key == "wps" || key == "wps_button") {
        if (!flag(value, b)) return bad(error, key, value, "0 or 1");
        (key == "wps" ? h.wps : h.wpsButtonPressed) = b;
    } else if (key == "wps_pin") {
        h.wpsPin = value;
    } else if (key == "key") {
        h.key = value;
    } else {
        error = "unknown key '" + key + "'";
        return false;
    }
    return true;
}

}  // namespace

bool ParseIp(const std::string& text, uint32_t& out) {
    unsigned a, b, c, d;
    char tail;
    if (std::sscanf(trim(text).c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4) return false;
    if (a > 255 || b > 255 || c > 255 || d > 255) return false;
    out = (a << 24) | (b << 16) | (c << 8) | d;
    return true;
}

bool ParseWpsSteps(const std::string& text, std::vector<WpsStep>& out, std::string& error) {
    std::vector<WpsStep> steps;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string item = trim(text.substr(start, comma - start));
        if (!item.empty()) {
            const size_t colon = item.find(':');
            unsigned long at, status;
            if (colon == std::string::npos || !number(item.substr(0, colon), 86400000, at) ||
                !number(item.substr(colon + 1), 0x7FFFFFFF, status)) {
                error = "bad WPS step '" + item + "' (MS:STATUS)";
                return false;
            }
            steps.push_back({static_cast<uint32_t>(at), static_cast<int32_t>(status), status == 34});
        }
        start = comma + 1;
    }
    out = std::move(steps);
    return true;
}

bool ApplySetting(DeviceSetup& setup, const std::string& sectionIn, const std::string& keyIn,
                  const std::string& valueIn, std::string& error) {
    const std::string section = lower(trim(sectionIn));
    const std::string key = lower(trim(keyIn));
    const std::string value = unquote(trim(valueIn));
    DeviceState& s = setup.state;
    DeviceConfig& c = setup.config;
    unsigned long n;
    bool b;

    if (section == "device") {
        if (key == "name") {
            if (value.size() > 255) return bad(error, key, value, "at most 255 characters");
            s.name = value;
        } else if (key == "mac") {
            if (!ParseMac(value, s.mac)) return bad(error, key, value, "a MAC address like 00:1A:4B:52:00:01");
        } else if (key == "password") {
            if (value.size() > 255) return bad(error, key, value, "at most 255 characters");
            s.password = value;
        } else if (key == "dhcp") {
            if (!flag(value, b)) return bad(error, key, value, "0 or 1");
            s.dhcp = b;
        } else if (key == "ip" || key == "mask" || key == "gateway" || key == "dhcp_lease") {
            uint32_t v;
            if (!ParseIp(value, v)) return bad(error, key, value, "a dotted IPv4 address");
            (key == "ip" ? s.ip : key == "mask" ? s.mask : key == "gateway" ? s.gateway : s.dhcpLease) = v;
        } else if (key == "mode") {
            if (!named(value, {{"ap", 1}, {"bridge", 2}, {"ap-client", 2}}, 255, n))
                return bad(error, key, value, "ap, bridge or a number");
            s.mode = static_cast<uint8_t>(n);
        } else if (key == "wps_pin") {
            if (!number(value, 0xFFFFFFFFul, n)) return bad(error, key, value, "a number");
            s.wpsPin = static_cast<uint32_t>(n);
        } else if (key == "client_pin") {
            if (value.size() > 32) return bad(error, key, value, "at most 32 characters");
            s.clientPin = value;
        } else {
            error = "unknown key '" + key + "' in [device]";
            return false;
        }
        return true;
    }
    if (section == "ap") return wireless(s.ap, key, value, error) || (error += " in [ap]", false);
    if (section == "station") return wireless(s.station, key, value, error) || (error += " in [station]", false);
    if (section.rfind("network", 0) == 0 && (section.size() == 7 || section[7] == ' ' || section[7] == ':')) {
        // Every section "network <label>" is one heard network; the first
        // one read drops the example networks.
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
            s.heard.back().ssid = trim(sectionIn.substr(std::min<size_t>(sectionIn.size(), 8)));
            labels.push_back(section);
        }
        return network(s.heard[idx], key, value, error) || (error += " in [" + sectionIn + "]", false);
    }
    if (section == "behaviour" || section == "behavior") {
        if (key == "reply") {
            const std::string v = lower(value);
            if (v == "unicast") c.replyTo = ReplyTo::Unicast;
            else if (v == "broadcast") c.replyTo = ReplyTo::Broadcast;
            else if (v == "subnet" || v == "subnet-broadcast") c.replyTo = ReplyTo::SubnetBroadcast;
            else return bad(error, key, value, "unicast, broadcast or subnet");
        } else if (key == "bad_request") {
            const std::string v = lower(value);
            if (v == "silent") c.onBadRequest = BadRequest::Silent;
            else if (v == "refuse") c.onBadRequest = BadRequest::Refuse;
            else return bad(error, key, value, "silent or refuse");
        } else if (key == "login_port") {
            if (!number(value, 65535, n)) return bad(error, key, value, "a port 0..65535");
            c.loginPort = static_cast<uint16_t>(n);
        } else if (key == "connect_timeout") {
            if (!number(value, 86400000, n)) return bad(error, key, value, "milliseconds");
            c.connectTimeoutMs = static_cast<uint32_t>(n);
        } else if (key == "station_check") {
            if (!flag(value, b)) return bad(error, key, value, "0 or 1");
            c.validateStation = b;
        } else if (key == "wps") {
            if (!ParseWpsScript(lower(value), c.wpsScript))
                return bad(error, key, value, "auto, success, fail, idle-soon, late-idle, too-many-ap, no-ap, no-events, custom");
        } else if (key == "wps_script") {
            if (!ParseWpsSteps(value, c.wpsCustom, error)) return false;
            c.wpsScript = WpsScript::Custom;
        } else if (key == "wps_step") {
            if (!number(value, 3600000, n) || n == 0) return bad(error, key, value, "milliseconds, at least 1");
            c.wpsStepMs = static_cast<uint32_t>(n);
        } else if (key == "jitter") {
            if (!number(value, 3600000, n)) return bad(error, key, value, "milliseconds");
            c.replyJitterMs = static_cast<uint32_t>(n);
        } else if (key == "seed") {
            if (!number(value, 0xFFFFFFFFul, n)) return bad(error, key, value, "a number");
            c.seed = n;
        } else {
            error = "unknown key '" + key + "' in [behaviour]";
            return false;
        }
        return true;
    }
    if (section == "faults") return ApplyFaultOption(c.faults, key + ":" + value, &error);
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
    if (!ctx->error.empty()) return 0;
    std::string err;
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
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": cannot be opened";
        return false;
    }
    const std::string tooLarge = path + ": larger than a state file can be (" + std::to_string(kMaxStateFileSize) + " bytes)";
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) error = path + ": not a regular file";
    if (ok && st.st_size > kMaxStateFileSize) {
        error = tooLarge;
        ok = false;
    }
    char buf[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0) error = path + ": cannot be read";
            ok = n == 0;
            break;
        }
        text.append(buf, static_cast<size_t>(n));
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
    const std::vector<int> tooLong = BlankLongIniLines(text);
    if (!tooLong.empty()) {
        error = path + ":" + std::to_string(tooLong.front()) + ": line longer than " +
                std::to_string(kIniLongestLine) + " bytes";
        return false;
    }
    DeviceSetup work = setup;
    ParseContext ctx{&work, {}};
    const int rc = ini_parse_string_length(text.data(), text.size(), onEntry, &ctx);
    if (rc != 0) {
        error = path + ":" + std::to_string(rc) + ": " + (ctx.error.empty() ? "not an INI line" : ctx.error);
        return false;
    }
    for (const auto& h : work.state.heard)
        if (h.ssid.empty()) {
            error = path + ": a [network] section without an SSID";
            return false;
        }
    setup = std::move(work);
    return true;
}

DeviceState NthDevice(const DeviceState& base, int i) {
    if (i <= 0) return base;
    DeviceState s = base;
    s.mac = MacPlus(base.mac, static_cast<uint32_t>(i));
    s.name = base.name + "-" + std::to_string(i + 1);
    if (s.name.size() > 255) s.name.resize(255);
    if (base.ip) s.ip = base.ip + static_cast<uint32_t>(i);
    s.wpsPin = WpsPinFrom((base.wpsPin / 10 + static_cast<uint32_t>(i)) % 10000000);
    return s;
}

}  // namespace klvdev
