// The shared protocol vocabulary: what the device simulator encodes with the
// configuration table the engine decodes back to the same values; the
// survey record both ways; the element writer; the WPS status texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "device/devicemodel.h"
#include "device_client.h"
#include "logcapture.h"
#include "protocol/codes.h"
#include "protocol/configfields.h"
#include "protocol/records.h"

using namespace klvdev;
using namespace devtest;

namespace {

// Starts from the numbered example state and lets a captureless lambda change it, so each case
// below differs from its example only in the fields the lambda sets.
DeviceState Variant(int n, void (*tweak)(DeviceState&)) {
    DeviceState s = DeviceState::Example(n);
    tweak(s);
    return s;
}

// Reads a fixed-size character field up to its first zero byte or its full size, whichever comes
// first, so a 32-character SSID that fills the field with no terminator still compares whole.
std::string Text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// Logs in to the device and returns the deciphered payload of its answer.
Bytes Answer(DeviceModel& dev, uint8_t opcode, Bytes request) {
    const std::string key = dev.state().password;
    // The login goes first with the same key, and its answer is dropped; only the answer to the
    // second request is deciphered and returned.
    dev.receive(Request(klv::OP_LOGIN, LoginPayload(dev.state().mac), key), kPcIp, klv::kClientPort, 0);
    auto out = dev.receive(Request(opcode, std::move(request), key), kPcIp, klv::kClientPort, 0);
    // Exactly one datagram is expected back; when none came, an empty payload is returned instead
    // of reading out[0], so the decoder then sees a length of zero.
    EXPECT_EQ(out.size(), 1u);
    return out.empty() ? Bytes{} : Open(out[0].data, key).payload;
}

// Compares what the engine decoded against the state the simulator encoded from, using either its
// access-point or its station wireless block as w; the trace names the case and the reply on any
// failure.
void ExpectReported(const CDeviceVars& v, const DeviceState& s, const WirelessConfig& w, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(v.DeviceMode, s.mode);
    // The state's dhcp flag travels as IP_MODE 1, and static addressing as 0.
    EXPECT_EQ(v.CurIPSetting.IP_MODE, s.dhcp ? 1u : 0u);
    EXPECT_EQ(v.CurIPSetting.LAN_IP, s.ip);
    EXPECT_EQ(v.CurIPSetting.LAN_NETMASK, s.mask);
    EXPECT_EQ(v.CurIPSetting.LAN_GATEWAY, s.gateway);
    const WlSetting& c = v.CurWlSetting;
    EXPECT_EQ(Text(c.WL_SSID, sizeof c.WL_SSID), w.ssid);
    // Only as many channel bytes as the state holds are compared, and the byte after them must be
    // zero, so a list cut short or running on fails; with no channels, only the first byte is
    // checked.
    EXPECT_EQ(Bytes(c.WL_CH_LIST, c.WL_CH_LIST + w.channels.size()), w.channels);
    EXPECT_EQ(c.WL_CH_LIST[w.channels.size()], 0);
    EXPECT_EQ(c.WL_EXT_CH, w.extChannel);
    EXPECT_EQ(c.WL_STD_CH, w.stdChannel);
    EXPECT_EQ(c.WL_SECURITY_MODE, w.security);
    EXPECT_EQ(c.WL_AUTH_MODE, w.authMode);
    EXPECT_EQ(c.WL_WEPKEY_LEN, w.wepKeyLen);
    EXPECT_EQ(c.WL_WPA_MODE, w.wpaMode);
    EXPECT_EQ(c.WL_WPA_CIPHER, w.wpaCipher);
}

}  // namespace

// Each case goes through two replies, get-config for the access-point block and station get-config
// for the station block, and both are decoded by the engine's own table.
TEST(Vocabulary, ConfigurationTheDeviceEncodesDecodesToItsOwnValues) {
    struct Case {
        const char* name;
        DeviceState state;
    };
    const Case cases[] = {
        {"example", DeviceState::Example(1)},
        {"dhcp, bridge, WEP 128 shared", Variant(2, [](DeviceState& s) {
             s.dhcp = true;
             s.mode = DEVICE_WBRIDGE;
             s.ap.security = klv::SEC_WEP;
             s.ap.wepKeyLen = klv::WEP_KEY_128;
             s.ap.authMode = klv::WEP_AUTH_SHARED;
             s.station.security = klv::SEC_WPA;
             s.station.wpaMode = klv::WPA_MODE_WPA2;
             s.station.wpaCipher = klv::WPA_CIPHER_AES;
             s.station.wirelessMode = klv::WL_MODE_N;
         })},
        {"longest texts, many channels", Variant(3, [](DeviceState& s) {
             // The upper bounds: 32-character SSIDs, 255 channels, an 11-digit client PIN and the
             // largest 32-bit WPS PIN.
             s.ap.ssid = std::string(32, 'S');
             s.station.ssid = std::string(32, 's');
             s.ap.channels.assign(255, 0);
             // The channels are numbered 1 to 255, so none is zero and the zero check after the
             // list in ExpectReported cannot match a channel by accident.
             for (size_t i = 0; i < s.ap.channels.size(); ++i) s.ap.channels[i] = static_cast<uint8_t>(i + 1);
             s.clientPin = "12345678901";
             s.wpsPin = 0xFFFFFFFFu;
         })},
        {"empty texts, no channels", Variant(4, [](DeviceState& s) {
             s.ap.ssid.clear();
             s.station.ssid.clear();
             s.ap.channels.clear();
             s.station.channels.clear();
             s.clientPin.clear();
             // Besides empty texts and channel lists, all three addresses are zero, so a zero
             // value must survive the round trip as well.
             s.ip = s.mask = s.gateway = 0;
         })},
    };
    for (const Case& c : cases) {
        DeviceModel dev(c.state);
        // The capture is created before the exchange, so the check at the end sees every line the
        // engine logged while decoding.
        LogCapture log;
        CDeviceVars ap;
        const Bytes a = Answer(dev, klv::OP_GET_CONFIG, Tlv(klv::TLVTYPE_OTHER_GET_CONFIG, {0}));
        klv::DecodeConfig(a.data(), static_cast<int>(a.size()), klv::ConfigReply::GetConfig, ap);
        ExpectReported(ap, c.state, c.state.ap, std::string(c.name) + ": get-config");
        // The WPS PIN is checked only in the get-config reply.
        EXPECT_EQ(ap.CurWlSetting.WL_WPS_PIN, c.state.wpsPin) << c.name;

        CDeviceVars sta;
        const Bytes b = Answer(dev, klv::OP_STATION_GET_CONFIG, {});
        klv::DecodeConfig(b.data(), static_cast<int>(b.size()), klv::ConfigReply::Station, sta);
        ExpectReported(sta, c.state, c.state.station, std::string(c.name) + ": station");
        EXPECT_EQ(sta.CurWlSetting.WL_WIRELESS_MODE, c.state.station.wirelessMode) << c.name;
        EXPECT_EQ(Text(sta.ApClientPIN, sizeof sta.ApClientPIN), c.state.clientPin) << c.name;
        // The station reply carries the client PIN in ApClientPIN, so decoding it must leave
        // WL_WPS_PIN at zero.
        EXPECT_EQ(sta.CurWlSetting.WL_WPS_PIN, 0u) << c.name << ": the station reply's PIN is the client one";

        // rfind with a start position of 0 only matches at the beginning, so this flags any log
        // line that starts with "  TLV=".
        for (const auto& line : log.lines)
            EXPECT_EQ(line.rfind("  TLV=", 0), std::string::npos) << c.name << ": an element the engine did not take: " << line;
    }
}

TEST(Vocabulary, ModeAnswerChangesOnlyTheMode) {
    // The device is put in bridge mode so the decoded mode differs from a default value.
    DeviceState s = DeviceState::Example(1);
    s.mode = DEVICE_WBRIDGE;
    DeviceModel dev(s);
    CDeviceVars v;
    // These fields are set beforehand so the test can show that decoding a Mode reply leaves
    // everything except DeviceMode alone.
    v.CurIPSetting.LAN_IP = 0x01020304;
    std::strcpy(v.CurWlSetting.WL_SSID, "kept");
    const Bytes p = Answer(dev, klv::OP_GET_CONFIG, Tlv(klv::TLVTYPE_DEVICE_MODE, {0}));
    // When asked for the device-mode element, the device answers with that single element and
    // nothing else.
    EXPECT_EQ(p, Tlv(klv::TLVTYPE_DEVICE_MODE, {DEVICE_WBRIDGE}));
    klv::DecodeConfig(p.data(), static_cast<int>(p.size()), klv::ConfigReply::Mode, v);
    EXPECT_EQ(v.DeviceMode, DEVICE_WBRIDGE);
    EXPECT_EQ(v.CurIPSetting.LAN_IP, 0x01020304u);
    EXPECT_STREQ(v.CurWlSetting.WL_SSID, "kept");
}

TEST(Vocabulary, SurveyRecordRoundTripAndLayout) {
    auto entry = [](const std::string& ssid, int32_t signal, int32_t channel, uint8_t enc, uint8_t auth, bool wps) {
        SurveyEntry e;
        e.Flag = wps;
        e.Ssid = ssid;
        // The BSSID bytes are 0xA0 to 0xA5, so each position is distinct and a shifted copy would
        // be caught.
        for (int i = 0; i < 6; ++i) e.Bssid[i] = static_cast<uint8_t>(0xA0 + i);
        e.Signal = signal;
        e.Channel = channel;
        e.Encryption = enc;
        e.Authentication = auth;
        e.IconFlag = 1;
        e.Wps = wps;
        return e;
    };
    const SurveyEntry cases[] = {
        entry("HomeNet", 80, 6, klv::ENC_AES, klv::AUTH_WPA2_PSK, true),
        entry(std::string(32, 'x'), 100, 165, klv::ENC_TKIP_AES, klv::AUTH_WPA_WPA2, false),
        entry("", 0, 0, klv::ENC_NONE, klv::AUTH_OPEN, false),
    };
    for (const SurveyEntry& e : cases) {
        uint8_t r[kSurveyRecordSize];
        // The record is filled with 0xEE before encoding, so any byte the encoder did not write is
        // decoded as that filler and shows up in the comparison.
        std::memset(r, 0xEE, sizeof r);
        EncodeSurveyRecord(r, e);
        const SurveyEntry d = DecodeSurveyRecord(r);
        EXPECT_EQ(d.Flag, e.Flag);
        EXPECT_EQ(d.Ssid, e.Ssid);
        EXPECT_EQ(std::memcmp(d.Bssid, e.Bssid, 6), 0);
        EXPECT_EQ(d.Signal, e.Signal);
        EXPECT_EQ(d.Channel, e.Channel);
        EXPECT_EQ(d.Encryption, e.Encryption);
        EXPECT_EQ(d.Authentication, e.Authentication);
        EXPECT_EQ(d.IconFlag, e.IconFlag);
        EXPECT_EQ(d.Wps, e.Wps);
    }
    // Numbers are left-aligned digits, zero-padded; out of range they are
    // written as the nearest three-digit value, never past their field.
    uint8_t r[kSurveyRecordSize];
    // Signal 7 is written as '7' followed by two zero bytes in bytes 39 to 41; channel 1234 is
    // above three digits and is written as "999" in bytes 42 to 44.
    EncodeSurveyRecord(r, entry("n", 7, 1234, 0, 0, false));
    EXPECT_EQ(Bytes(r + 39, r + 45), (Bytes{'7', 0, 0, '9', '9', '9'}));
    // Signal -5 is below range and becomes '0'; channel 11 becomes '1','1' with a zero pad byte.
    EncodeSurveyRecord(r, entry("n", -5, 11, 0, 0, false));
    EXPECT_EQ(Bytes(r + 39, r + 45), (Bytes{'0', 0, 0, '1', '1', 0}));
}

TEST(Vocabulary, OneElementWriterCutsAtWhatAnElementCarries) {
    // 300 characters is more than one length byte can count, so the element is cut to 255 bytes of
    // text: 1 type byte + 1 length byte + 255 = 257.
    const std::string longText(300, 'k');
    Bytes appended;
    klv::AppendTlvText(appended, klv::TLVTYPE_WL_SSID, longText);
    ASSERT_EQ(appended.size(), 257u);
    EXPECT_EQ(appended[0], klv::TLVTYPE_WL_SSID);
    EXPECT_EQ(appended[1], 255);

    Bytes put(300, 0);
    // PutTlv writes into a buffer at the given offset and returns the offset after the element; it
    // must produce the same bytes as the appending writer.
    const int end = klv::PutTlv(put.data(), 0, klv::TLVTYPE_WL_SSID, longText.data(), longText.size());
    EXPECT_EQ(end, 257);
    EXPECT_EQ(Bytes(put.begin(), put.begin() + end), appended);

    Bytes numbers;
    // A 32-bit value is written as a four-byte element, most significant byte first, so 0xC0A80101
    // becomes 192, 168, 1, 1; a byte value is a one-byte element.
    klv::AppendTlvU32(numbers, klv::TLVTYPE_LAN_IP, 0xC0A80101);
    klv::AppendTlvByte(numbers, klv::TLVTYPE_IP_MODE, 1);
    EXPECT_EQ(numbers, (Bytes{0x31, 4, 192, 168, 1, 1, 0x30, 1, 1}));

    const char field[4] = {'a', 'b', 'c', 'd'};  // full, no terminator
    Bytes fromField(8, 0);
    // The field has no terminator, so all four bytes are taken: 2 header bytes + 4 = 6 is the
    // returned end.
    EXPECT_EQ(klv::PutTlvField(fromField.data(), 0, 0x63, field, sizeof field), 6);
    EXPECT_EQ(Bytes(fromField.begin(), fromField.begin() + 6), (Bytes{0x63, 4, 'a', 'b', 'c', 'd'}));
}

// Each status is looked up twice, once with the default texts and once with the Progress texts;
// the two sets differ for the PBC statuses and for unknown values.
TEST(Vocabulary, WpsStatusTextsOfBothPages) {
    struct Case {
        int32_t status;
        const char* method;
        const char* progress;
    };
    const Case cases[] = {
        {0, "Not used", "Not used"},
        {klv::WPS_IDLE, "Idle", "Idle"},
        {klv::WPS_FAIL, "WSC Fail(Ignore this if Intel/Marvell registrar used)",
         "WSC Fail(Ignore this if Intel/Marvell registrar used)"},
        {klv::WPS_CONFIGURED, "Configured", "Configured"},
        {38, "WAIT PINCODE", "WAIT PINCODE"},
        {klv::WPS_PBC_TOO_MANY_AP, "PBC:TOO MANY AP", "PBC: TOO MANY AP"},
        {klv::WPS_PBC_NO_AP, "PBC:NO AP", "PBC: NO AP"},
        {259, "EAP_FAIL_RECEIVED", "EAP_FAIL_RECEIVED"},
        {264, "EAP_REQ_WRONG_VENDOR_TYPE", "EAP_REQ_WRONG_VENDOR_TYPE"},
        {39, "Unknown", "Unknow"},
        {256, "Unknown", "Unknow"},
        {265, "Unknown", "Unknow"},
        {-1, "Unknown", "Unknow"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(klv::WpsStatusText(c.status), c.method) << c.status;
        EXPECT_STREQ(klv::WpsStatusText(c.status, klv::WpsTexts::Progress), c.progress) << c.status;
    }
}
