// klv-device's state file and the settings its options map onto.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "device/statefile.h"

using namespace klvdev;

namespace {

// Creates a uniquely named file with mkstemp, writes the case's text to it through a separate
// ofstream on the same path, then closes the mkstemp descriptor; each case therefore gets its own
// file.
struct TempFile {
    std::string path;
    explicit TempFile(const std::string& text) {
        char name[] = "/tmp/klvdev_state_XXXXXX";
        const int fd = mkstemp(name);
        path = name;
        std::ofstream(path) << text;
        if (fd >= 0) close(fd);
    }
    // Removes the file when the test scope ends, so a failed assertion still leaves nothing behind
    // in /tmp.
    ~TempFile() { std::remove(path.c_str()); }
};

}  // namespace

// One file touches every section, and the test checks how each kind of value maps onto the setup:
// plain text, MACs, dotted addresses, yes/no and on/off flags, lists, enum words and numbers.
TEST(DeviceStateFile, ReadsEverySection) {
    TempFile f(R"(; a test device
[device]
name = Lab Device
mac = 02-00-00-00-00-10
password = "  spaced  "
dhcp = yes
ip = 10.1.2.3
mask = 255.255.0.0
gateway = 10.1.0.1
mode = bridge
wps_pin = 12345670
client_pin = 11112222

[ap]
ssid = LabAP
channels = 1, 6, 11
std_channel = 11
security = wep
wep_key = abcde

[station]
ssid = Upstream
security = 2
wpa_psk = pass phrase

[network Upstream]
bssid = 00:11:22:33:44:55
channel = 6
signal = 77
encryption = aes
authentication = wpa2-psk
wps = 1
wps_button = 1
key = pass phrase

[network two]
ssid = Open One
encryption = none

[behaviour]
reply = subnet
bad_request = refuse
login_port = 5000
connect_timeout = 60000
station_check = off
wps = too-many-ap
wps_step = 200
jitter = 50
seed = 9

[faults]
station-set-config = lose=1
all = delay=5
)");
    DeviceSetup s;
    std::string err;
    // ASSERT rather than EXPECT, so nothing below reads fields of a setup that failed to load; err
    // is printed on failure.
    ASSERT_TRUE(LoadDeviceFile(f.path, s, err)) << err;
    const DeviceState& d = s.state;
    EXPECT_EQ(d.name, "Lab Device");
    EXPECT_EQ(d.mac, (Mac{2, 0, 0, 0, 0, 0x10}));
    EXPECT_EQ(d.password, "  spaced  ");
    EXPECT_TRUE(d.dhcp);
    EXPECT_EQ(d.ip, 0x0A010203u);
    EXPECT_EQ(d.mask, 0xFFFF0000u);
    EXPECT_EQ(d.mode, DEVICE_WBRIDGE);
    EXPECT_EQ(d.clientPin, "11112222");
    EXPECT_EQ(d.ap.channels, (std::vector<uint8_t>{1, 6, 11}));
    EXPECT_EQ(d.ap.security, SEC_WEP);
    EXPECT_EQ(d.station.wpaPsk, "pass phrase");
    ASSERT_EQ(d.heard.size(), 2u) << "the file's networks replace the example ones";
    EXPECT_EQ(d.heard[0].ssid, "Upstream") << "the section label names the network";
    EXPECT_EQ(d.heard[0].encryption, ENC_AES);
    EXPECT_EQ(d.heard[0].authentication, AUTH_WPA2_PSK);
    // wps = 1 and wps_button = 1 each set their own flag, so both must be true.
    EXPECT_TRUE(d.heard[0].wps && d.heard[0].wpsButtonPressed);
    // The second network's label is "two", but its ssid key gives the name, so an explicit ssid
    // wins over the label.
    EXPECT_EQ(d.heard[1].ssid, "Open One");
    const DeviceConfig& c = s.config;
    EXPECT_EQ(c.replyTo, ReplyTo::SubnetBroadcast);
    EXPECT_EQ(c.onBadRequest, BadRequest::Refuse);
    EXPECT_EQ(c.loginPort, 5000);
    EXPECT_EQ(c.connectTimeoutMs, 60000u);
    // station_check = off turns validateStation off.
    EXPECT_FALSE(c.validateStation);
    EXPECT_EQ(c.wpsScript, WpsScript::TooManyAp);
    EXPECT_EQ(c.wpsStepMs, 200u);
    EXPECT_EQ(c.seed, 9u);
    // In [faults] the key names the request kind it applies to; "all" reaches every kind, which
    // the Discover delay of 5 shows.
    EXPECT_EQ(c.faults[Kind::StationSetConfig].lose, 1);
    EXPECT_EQ(c.faults[Kind::Discover].delayMs, 5u);
}

// Every bad file must fail, with an error that starts with the file's path and contains the
// expected text, and the setup must keep its defaults (name and heard-network count compared with
// a copy taken before loading).
TEST(DeviceStateFile, ErrorsNameTheLineAndChangeNothing) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    const Case cases[] = {
        {"[device]\nname = x\n[gadget]\nx = 1\n", ":4: unknown section [gadget]"},
        {"[device]\ncolour = red\n", ":2: unknown key 'colour'"},
        {"[device]\nmac = 00:11:22\n", "bad value '00:11:22' for mac"},
        {"[device]\nip = 10.0.0.300\n", "for ip"},
        {"[ap]\nchannels = 1,x\n", "for channels"},
        {"[ap]\nssid = 123456789012345678901234567890123\n", "at most 32"},
        {"[network]\nchannel = 3\n", "without an SSID"},
        {"[behaviour]\nreply = multicast\n", "unicast, broadcast or subnet"},
        {"[behaviour]\nwps_script = 100:3,later\n", "bad WPS step 'later'"},
        {"[faults]\nlogin = explode\n", "unknown fault"},
        {"[faults]\nteleport = lose\n", "unknown request kind"},
        {"[device]\nthis line has no equals sign\n", ":2:"},
    };
    for (const Case& c : cases) {
        TempFile f(c.text);
        DeviceSetup s;
        const DeviceSetup before = s;
        std::string err;
        EXPECT_FALSE(LoadDeviceFile(f.path, s, err)) << c.text;
        EXPECT_NE(err.find(c.mentions), std::string::npos) << c.text << " -> " << err;
        // rfind with position 0 returns 0 only when err begins with the path.
        EXPECT_EQ(err.rfind(f.path, 0), 0u) << "the file is named first: " << err;
        EXPECT_EQ(s.state.name, before.state.name) << c.text;
        EXPECT_EQ(s.state.heard.size(), before.state.heard.size()) << c.text;
    }
    DeviceSetup s;
    std::string err;
    // A path that cannot be opened fails with its own message and needs no temporary file.
    EXPECT_FALSE(LoadDeviceFile("/nonexistent/klv.ini", s, err));
    EXPECT_NE(err.find("cannot be opened"), std::string::npos);
}

TEST(DeviceStateFile, LongLinesAreReadWholeOrRefusedNamingTheirLine) {
    // A 250-byte name is read whole; text that looks like another setting
    // inside a long value stays part of the value.
    const std::string name(250, 'n');
    // 190 x's followed by "password=pwned" inside one value: the text after them must stay in the
    // name and must not be read as a second key.
    const std::string injected = std::string(190, 'x') + "password=pwned";
    // The 4000-byte comment line sits between name and mac and must be skipped whole; the mac on
    // the next line must still parse.
    TempFile f("[device]\nname = " + name + "\n; " + std::string(4000, 'c') + "\nmac = 02:00:00:00:00:10\n");
    DeviceSetup s;
    std::string err;
    ASSERT_TRUE(LoadDeviceFile(f.path, s, err)) << err;
    EXPECT_EQ(s.state.name, name);
    TempFile g("[device]\npassword = secret\nname = " + injected + "\n");
    DeviceSetup t;
    ASSERT_TRUE(LoadDeviceFile(g.path, t, err)) << err;
    EXPECT_EQ(t.state.name, injected);
    EXPECT_EQ(t.state.password, "secret");

    // A line longer than the reader takes whole is refused, by its number.
    TempFile h("[device]\n\nname = " + std::string(70000, 'n') + "\npassword = pwned\n");
    DeviceSetup u;
    const DeviceSetup before = u;
    EXPECT_FALSE(LoadDeviceFile(h.path, u, err));
    EXPECT_EQ(err, h.path + ":3: line longer than 65533 bytes");
    EXPECT_EQ(u.state.password, before.state.password);
}

// Device nodes, a directory and a FIFO are refused as "not a regular file" before any content is
// read; a regular file over kMaxStateFileSize is refused by its size.
TEST(DeviceStateFile, OnlyARegularFileOfAStateFilesSizeIsRead) {
    std::string err;
    for (const char* node : {"/dev/zero", "/dev/null", "/tmp"}) {
        DeviceSetup s;
        EXPECT_FALSE(LoadDeviceFile(node, s, err)) << node;  // /dev/zero never ends
        EXPECT_EQ(err, std::string(node) + ": not a regular file");
    }
    // mkdtemp gives a private directory in which the FIFO can have a fixed name.
    char fifo[] = "/tmp/klvdev_fifo_XXXXXX";
    ASSERT_NE(mkdtemp(fifo), nullptr);
    const std::string pipe = std::string(fifo) + "/state";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    DeviceSetup s;
    EXPECT_FALSE(LoadDeviceFile(pipe, s, err));  // opening it does not wait for a writer
    EXPECT_EQ(err, pipe + ": not a regular file");
    std::remove(pipe.c_str());
    rmdir(fifo);

    // Ten bytes of comment plus kMaxStateFileSize newlines exceeds the limit by ten bytes; the
    // message gives the limit as 1048576.
    TempFile big("; padding\n" + std::string(kMaxStateFileSize, '\n'));
    EXPECT_FALSE(LoadDeviceFile(big.path, s, err));
    EXPECT_EQ(err, big.path + ": larger than a state file can be (1048576 bytes)");
}

// NthDevice with index 0 keeps the base name; index n adds "-(n+1)" to the name and adds n to both
// the MAC (as one 48-bit number) and the IP, and the new WPS PIN must still pass WpsPinValid.
TEST(DeviceStateFile, CountedDevicesDiffer) {
    DeviceState base = DeviceState::Example(1);
    base.mac = {0x00, 0x1A, 0x4B, 0x52, 0x00, 0xFF};
    DeviceState d0 = NthDevice(base, 0), d1 = NthDevice(base, 1), d2 = NthDevice(base, 2);
    EXPECT_EQ(d0.name, "KLV-520WX");
    EXPECT_EQ(d1.name, "KLV-520WX-2");
    EXPECT_EQ(d2.name, "KLV-520WX-3");
    // 00:1A:4B:52:00:FF plus 1 carries from the last byte into the fifth, giving
    // 00:1A:4B:52:01:00.
    EXPECT_EQ(d1.mac, (Mac{0x00, 0x1A, 0x4B, 0x52, 0x01, 0x00})) << "the MAC counts up as one number";
    EXPECT_EQ(d2.ip, base.ip + 2);
    EXPECT_TRUE(WpsPinValid(d1.wpsPin));
    EXPECT_NE(d1.wpsPin, d0.wpsPin);
}

// Steps are comma-separated "milliseconds:status" pairs; spaces after commas are accepted, and
// status 34 is the one that sets joins.
TEST(DeviceStateFile, WpsSteps) {
    std::vector<WpsStep> steps;
    std::string err;
    ASSERT_TRUE(ParseWpsSteps("1000:3, 2500:35,9000:34", steps, err)) << err;
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[1].atMs, 2500u);
    EXPECT_EQ(steps[1].status, 35);
    EXPECT_FALSE(steps[1].joins);
    EXPECT_TRUE(steps[2].joins) << "Configured joins the network";
    // Rejected: a step with no status, a non-numeric time, a negative status, and empty items
    // between commas.
    for (const char* bad : {"1000", "x:3", "1000:-1", "1000:3,,:"}) EXPECT_FALSE(ParseWpsSteps(bad, steps, err)) << bad;
}
