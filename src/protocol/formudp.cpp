/*
 * Drives the device protocol for the wizard. Send methods build a header and a TLV payload, cipher
 * the payload with the session key, and broadcast it through one CUDPSocket per adapter. They
 * record the request kind in CurRequest and arm TimerWait. Arriving datagrams come back through
 * WndProc, are validated against ClientId, TargetMac and the socket MACs, deciphered, and
 * dispatched by opcode. Handlers accept a reply only while CurRequest names the matching request,
 * store results in the shared CDeviceVars record or the device and survey lists, and post
 * UM_UDP_RESPONSE, UM_UDP_EVENT or UM_UDP_TIMEOUT to the main window.
 */
#include "protocol/formudp.h"

#include <algorithm>
#include <cstring>

#include "host/debug.h"
#include "host/iphelp.h"
#include "host/utility.h"
#include "protocol/configfields.h"
#include "protocol/rc4encry.h"

// The destructor clears this pointer only when it still points at the object being destroyed.
TFormUDP* FormUDP = nullptr;

namespace {

constexpr const char* kBroadcastText = "255.255.255.255";
// While TargetMac is all ones no device has been chosen yet; it is handed to ValidateDatagram with
// every datagram.
const klv::Mac kAllOnes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Packs the six bytes high byte first into one number for the duplicate set, for example
// 00:11:22:33:44:55 becomes 0x001122334455.
uint64_t macKey(const uint8_t* mac) {
    uint64_t k = 0;
    for (int i = 0; i < 6; ++i) k = (k << 8) | mac[i];
    return k;
}

// Posted rather than sent, so pages react after the current datagram or timer has been fully
// handled.
void postToMain(uint32_t id, plat::WPARAM wParam, plat::LPARAM lParam) {
    plat::PostMessage(plat::MainWindow(), id, wParam, lParam);
}


const uint8_t* payloadOf(const uint8_t* packet) { return packet + klv::kHeaderSize; }
int lengthOf(const uint8_t* packet) { return klv::PayloadLength(packet); }

}  // namespace

// ---------------------------------------------------------------------------
// Creation and destruction

TFormUDP::TFormUDP(CDeviceVars& vars, IpHelp* ipHelp)
    : TimerWait([this] { TimerWaitTimer(); }),
      vars_(vars),
      ipHelp_(ipHelp ? ipHelp : &IpHelp::Program()),
      rxBuffer_(klv::kReceiveBufferSize) {
    // Starts with no device chosen, and with the reply timer stopped until a request arms it.
    TargetMac = kAllOnes;
    TimerWait.setEnabled(false);
    uint32_t mask = 0, gateway = 0;
    // ClientId goes into every request header and is compared against each arriving datagram.
    if (!ipHelp_->FindAdapter(0, mask, gateway, ClientId.data())) {
        // No adapter with an address: an identity of our own, so that our
        // requests still differ from a device's replies.
        for (auto& b : ClientId) b = static_cast<uint8_t>(plat::Random() & 0xFF);
    }
}

TFormUDP::~TFormUDP() {
    // Closing the interfaces first lets a logout still go out while the sockets exist.
    CloseInterfaces();
    ClearDeviceList();
    ClearSurveyList();
    TimerWait.setEnabled(false);
    if (FormUDP == this) FormUDP = nullptr;
}

// ---------------------------------------------------------------------------
// Sending

void TFormUDP::startWait(uint32_t wait) {
    // A wait of 0 means no reply is awaited. Clearing CurRequest makes every handler's awaiting
    // check ignore whatever reply arrives.
    if (wait > 0) {
        TimerWait.setInterval(wait);
        TimerWait.setEnabled(true);
    } else {
        CurRequest = REQ_NONE;
    }
}

void TFormUDP::stopWait() {
    // Stopping the timer together with clearing CurRequest keeps a reply and its timeout from both
    // reaching the pages.
    TimerWait.setEnabled(false);
    CurRequest = REQ_NONE;
}

template <typename Fill>
bool TFormUDP::sendRequest(const char* name, uint8_t opcode, int kind, uint32_t wait, int bufferSize, Fill fill) {
    DebugPrint("%s", name);
    // fill writes the payload just after the header and returns its length. Opcode and length go
    // into the header only after that, because they depend on it.
    std::vector<uint8_t> packet(static_cast<size_t>(bufferSize), 0);
    klv::BuildHeader(packet.data(), ClientId);
    const int length = fill(packet.data() + klv::kHeaderSize);
    klv::SetOpcodeAndLength(packet.data(), opcode, static_cast<uint16_t>(length));
    // CurRequest is set before startWait, because a wait of 0 must be able to clear it again. This
    // helper always returns true.
    CurRequest = kind;
    SendPacket(packet.data(), klv::kHeaderSize + length);
    startWait(wait);
    return true;
}

void TFormUDP::SendPacket(uint8_t* packet, int size) {
    // Logged before ciphering, so the log shows the payload in plain form.
    if (DebugActive()) klv::LogPacket(true, packet, size);
    const int length = size - klv::kHeaderSize;
    if (length > 0) {
        const std::string& key = vars_.Password;
        // The payload is ciphered in place exactly once, before the loop. Every socket then sends
        // the same bytes and only the header's address field changes.
        PayloadCipher(reinterpret_cast<const uint8_t*>(key.data()), static_cast<int>(key.size()),
                      packet + klv::kHeaderSize, length);
    }
    for (auto& s : Sockets) {
        // Each copy carries the MAC of the adapter it leaves through. The header itself is never
        // ciphered, so this write after ciphering is fine.
        std::memcpy(packet + klv::kOffAddress, s->AdapterMac.data(), 6);
        s->SendTo(packet, size, DevicePort, kBroadcastText);  // a failed send is not reported
    }
}

bool TFormUDP::SendDiscover(uint32_t wait, bool rebuild) {
    DebugPrint("TFormUDP::SendDiscover()");
    // A rebuild logs out through CloseInterfaces if needed, forgets every device, flushes the
    // neighbour cache and opens fresh sockets. With no socket opened the discovery is not sent.
    if (rebuild) {
        CloseInterfaces();
        ClearDeviceList();
        plat::Network().flushNeighbourCache();
        if (!InitInterfaces()) {
            DebugPrint("TFormUDP::SendDiscover() FAIL init interface");
            return false;
        }
    }
    // Resetting the target and port lets every device answer and have its reply count.
    TargetMac = kAllOnes;
    DevicePort = klv::kDevicePort;
    std::vector<uint8_t> packet(klv::kDiscoverBufferSize, 0);
    klv::BuildHeader(packet.data(), ClientId);
    klv::SetOpcodeAndLength(packet.data(), klv::OP_DISCOVER, 0);
    CurRequest = REQ_DISCOVER;
    // Discovery has no payload, so SendPacket ciphers nothing.
    SendPacket(packet.data(), klv::kHeaderSize);
    startWait(wait);
    return true;
}

bool TFormUDP::SendLogin(uint32_t wait) {
    DevicePort = klv::kDevicePort;
    // The device is chosen: from now on only its replies count. Another
    // device's refusal of this broadcast login is no answer to it.
    static constexpr uint8_t kNoDevice[6] = {};
    // An all-zero SelDevice MAC leaves TargetMac as it is, for example all ones after a discovery.
    if (std::memcmp(vars_.SelDevice.DeviceMac, kNoDevice, 6) != 0)
        std::memcpy(TargetMac.data(), vars_.SelDevice.DeviceMac, 6);
    return sendRequest("TFormUDP::SendLogin()", klv::OP_LOGIN, REQ_LOGIN, wait, klv::kRequestBufferSize,
                       [this](uint8_t* p) {
                           int off = klv::PutTlv(p, 0, klv::TLVTYPE_DEVICE_MAC, vars_.SelDevice.DeviceMac, 6);
                           // The token is sent without its final byte.
                           return klv::PutTlv(p, off, klv::TLVTYPE_OTHER_AUTH_TOKEN, klv::kAuthToken,
                                              sizeof klv::kAuthToken - 1);
                       });
}

bool TFormUDP::SendLogout(uint32_t wait) {
    sendRequest("TFormUDP::SendLogout()", klv::OP_LOGOUT, REQ_LOGOUT, wait, klv::kRequestBufferSize,
                [](uint8_t*) { return 0; });
    // A logout is sent with wait 0, so its reply is not awaited; LoggedIn is cleared at once
    // instead of by RecvLogout.
    if (wait == 0) LoggedIn = false;
    return true;
}

bool TFormUDP::SendChangePswd(uint32_t wait, const std::string& newPassword) {
    if (newPassword.size() > 255) {
        // Cutting it would give the device a password the user never typed.
        DebugPrint("TFormUDP::SendChangePswd() FAIL password too long (%d)", static_cast<int>(newPassword.size()));
        return false;
    }
    DebugPrint("TFormUDP::SendChangePswd()");
    std::vector<uint8_t> packet(klv::kRequestBufferSize, 0);
    klv::BuildHeader(packet.data(), ClientId);
    const int length =
        klv::PutTlv(packet.data() + klv::kHeaderSize, 0, klv::TLVTYPE_PASSWORD, newPassword.data(), newPassword.size());
    klv::SetOpcodeAndLength(packet.data(), klv::OP_SET_CONFIG, static_cast<uint16_t>(length));
    CurRequest = REQ_CHANGE_PSWD;
    // SendPacket ciphers under the key that is current now, so the swap must come after it.
    SendPacket(packet.data(), klv::kHeaderSize + length);  // under the old password
    // The old key is kept so RestorePasswordBeforeChange can bring it back when the change is
    // refused or gets no reply.
    pswdBeforeChange_ = SessionKey();
    SetSessionKey(newPassword);  // the reply comes under the new one
    startWait(wait);
    return true;
}

void TFormUDP::RestorePasswordBeforeChange() { SetSessionKey(pswdBeforeChange_); }

void TFormUDP::SetSessionKey(const std::string& key) { vars_.Password = key; }

const std::string& TFormUDP::SessionKey() const { return vars_.Password; }

bool TFormUDP::SendGetConfig(uint32_t wait) {
    return sendRequest("TFormUDP::SendGetConfig()", klv::OP_GET_CONFIG, REQ_GET_CONFIG, wait,
                       klv::kRequestBufferSize,
                       [](uint8_t* p) { return klv::PutTlvByte(p, 0, klv::TLVTYPE_OTHER_GET_CONFIG, 0); });
}

bool TFormUDP::SendGetMode(uint32_t wait) {
    // Records the same kind as SendGetConfig, so RecvGetConfig accepts and decodes either reply.
    return sendRequest("TFormUDP::SendGetMode()", klv::OP_GET_CONFIG, REQ_GET_CONFIG, wait, klv::kRequestBufferSize,
                       [](uint8_t* p) { return klv::PutTlvByte(p, 0, klv::TLVTYPE_DEVICE_MODE, 0); });
}

bool TFormUDP::SendStationGetConfig(uint32_t wait) {
    return sendRequest("TFormUDP::SendStationGetConfig()", klv::OP_STATION_GET_CONFIG, REQ_STATION_GET_CONFIG, wait,
                       klv::kRequestBufferSize, [](uint8_t*) { return 0; });
}

bool TFormUDP::SendIPSetting(uint32_t wait) {
    return sendRequest("TFormUDP::SendIPSetting()", klv::OP_SET_CONFIG, REQ_SET_IP, wait, klv::kRequestBufferSize,
                       [this](uint8_t* p) {
                           const IPSetting& s = vars_.NewIPSetting;
                           // With IP_MODE set only IP_MODE=1 is sent. Otherwise IP_MODE=0 is
                           // followed by address, netmask and gateway, four TLVs in all.
                           if (s.IP_MODE != 0) return klv::PutTlvByte(p, 0, klv::TLVTYPE_IP_MODE, 1);
                           int off = klv::PutTlvByte(p, 0, klv::TLVTYPE_IP_MODE, 0);
                           off = klv::PutTlvU32(p, off, klv::TLVTYPE_LAN_IP, s.LAN_IP);
                           off = klv::PutTlvU32(p, off, klv::TLVTYPE_LAN_NETMASK, s.LAN_NETMASK);
                           return klv::PutTlvU32(p, off, klv::TLVTYPE_LAN_GATEWAY, s.LAN_GATEWAY);
                       });
}

bool TFormUDP::SendWlStationSetting(uint32_t wait) {
    return sendRequest(
        "TFormUDP::SendWlStationSetting()", klv::OP_STATION_SET_CONFIG, REQ_SET_STATION, wait,
        klv::kRequestBufferSize, [this](uint8_t* p) {
            const WlSetting& w = vars_.NewWlSetting;
            // SSID, profile flag, wireless mode and security mode go out for every security mode.
            // SEC_NONE stops there, WEP adds auth mode, key and index 0, and WPA adds mode, cipher
            // and PSK.
            int off = klv::PutTlvField(p, 0, klv::TLVTYPE_WL_SSID, w.WL_SSID, sizeof w.WL_SSID);
            off = klv::PutTlvByte(p, off, klv::TLVTYPE_WL_PROFILE_FLAG, 1);
            off = klv::PutTlvByte(p, off, klv::TLVTYPE_WL_WIRELESS_MODE, static_cast<uint8_t>(w.WL_WIRELESS_MODE));
            off = klv::PutTlvByte(p, off, klv::TLVTYPE_WL_SECURITY_MODE, static_cast<uint8_t>(w.WL_SECURITY_MODE));
            if (w.WL_SECURITY_MODE == klv::SEC_WEP) {
                off = klv::PutTlvByte(p, off, klv::TLVTYPE_WL_AUTH_MODE, static_cast<uint8_t>(w.WL_AUTH_MODE));
                off = klv::PutTlvField(p, off, klv::TLVTYPE_WL_WEPKEY, w.WL_WEPKEY, sizeof w.WL_WEPKEY);
                off = klv::PutTlvByte(p, off, klv::TLVTYPE_WL_WEPKEY_INDEX, 0);
            } else if (w.WL_SECURITY_MODE == klv::SEC_WPA) {
                off = klv::PutTlvByte(p, off, klv::TLVTYPE_WL_WPA_MODE, static_cast<uint8_t>(w.WL_WPA_MODE));
                off = klv::PutTlvByte(p, off, klv::TLVTYPE_WL_WPA_CIPHER, static_cast<uint8_t>(w.WL_WPA_CIPHER));
                off = klv::PutTlvField(p, off, klv::TLVTYPE_WL_WPA_PSK, w.WL_WPA_PSK, sizeof w.WL_WPA_PSK);
            }
            return off;
        });
}

bool TFormUDP::SendWPSPBC(uint32_t wait) {
    return sendRequest("TFormUDP::SendWPSPBC()", klv::OP_SET_CONFIG, REQ_WPS_PBC, wait, klv::kRequestBufferSize,
                       [](uint8_t* p) { return klv::PutTlv(p, 0, klv::TLVTYPE_WL_WPS_PBC, nullptr, 0); });
}

bool TFormUDP::SendWPSPIN(uint32_t wait) {
    return sendRequest("TFormUDP::SendWPSPIN()", klv::OP_SET_CONFIG, REQ_WPS_PIN, wait, klv::kRequestBufferSize,
                       [this](uint8_t* p) {
                           const WlSetting& w = vars_.NewWlSetting;
                           return klv::PutTlvField(p, 0, klv::TLVTYPE_WL_WPS_PIN, w.WL_SSID, sizeof w.WL_SSID);
                       });
}

bool TFormUDP::SendSetMode(uint32_t wait, int mode) {
    return sendRequest("TFormUDP::SendSetMode()", klv::OP_SET_CONFIG, REQ_SET_MODE, wait, klv::kRequestBufferSize,
                       [mode](uint8_t* p) {
                           // The mode is cut to one byte, which holds DEVICE_AP 1 and
                           // DEVICE_WBRIDGE 2.
                           return klv::PutTlvByte(p, 0, klv::TLVTYPE_DEVICE_MODE, static_cast<uint8_t>(mode));
                       });
}

bool TFormUDP::SendSiteSurvey(uint32_t wait) {
    return sendRequest("TFormUDP::SendSiteSurvey()", klv::OP_SITE_SURVEY, REQ_SITE_SURVEY, wait,
                       klv::kRequestBufferSize, [](uint8_t*) { return 0; });
}

// ---------------------------------------------------------------------------
// Adapters and sockets

bool TFormUDP::InitInterfaces() {
    std::vector<plat::AdapterInfo> list;
    // Adapters are listed twice: once to give every adapter without an address an alias, and again
    // so those aliases get sockets.
    if (!ipHelp_->GetAdapters(list)) return false;

    // Addresses in use, so that no two adapters get the same alias.
    std::vector<uint32_t> taken;
    for (const auto& ad : list)
        for (const auto& a : ad.addresses)
            if (a.ip) taken.push_back(a.ip);
    for (const auto& ad : list) {
        const bool hasIp = std::any_of(ad.addresses.begin(), ad.addresses.end(),
                                       [](const plat::AdapterAddress& a) { return a.ip != 0; });
        if (hasIp) continue;
        // Starts at a random host number from 2 to 251 and steps up, wrapping from 251 to 2, while
        // it is taken. For example, with 251 taken the next try is 2. The search gives up after
        // 250 tries.
        int n = static_cast<int>(plat::Random() % 250) + 2;
        const uint32_t base = plat::ParseIPv4("169.254.54.0");
        for (int tries = 0; tries < 250 && std::find(taken.begin(), taken.end(), base | uint32_t(n)) != taken.end();
             ++tries)
            n = n >= 251 ? 2 : n + 1;
        char alias[32];
        snprintf(alias, sizeof alias, "169.254.54.%d", n);
        // When the alias fails the adapter keeps no address and gets no socket below. The result
        // is only logged.
        const bool ok = ipHelp_->AddAlias(alias, "255.255.255.0", ad.index);
        if (ok) taken.push_back(plat::ParseIPv4(alias));
        DebugPrint("the result of AddIPAddress is %d", ok ? 1 : 0);
    }

    if (!ipHelp_->GetAdapters(list)) return false;
    bool opened = false;
    for (const auto& ad : list) {
        // The first address of an adapter whose socket opens wins. Addresses that fail to open let
        // the next address of the same adapter be tried.
        for (const auto& a : ad.addresses) {
            if (a.ip == 0) continue;
            const std::string ip = plat::IpToText(a.ip);
            DebugPrint("Addr=%s, IP=%s, Iface=%s", MacToText(ad.mac.data()).c_str(), ip.c_str(),
                       ad.description.c_str());
            auto s = std::make_unique<CUDPSocket>();
            s->AdapterMac = ad.mac;
            s->LocalIP = ip;
            s->LocalNetmask = plat::IpToText(a.mask);
            s->LocalPort = klv::kClientPort;
            if (s->Open(this, UM_UDP_READ)) {
                Sockets.push_back(std::move(s));
                opened = true;
                break;  // one socket per adapter
            }
        }
    }
    // True when at least one socket opened. An adapter left without one is simply skipped.
    return opened;
}

void TFormUDP::CloseInterfaces() {
    // Logs out while the sockets still exist, because SendPacket sends only through them.
    if (LoggedIn) {
        SendLogout(0);
        CurRequest = REQ_NONE;
        LoggedIn = false;
    }
    Sockets.clear();
}

void TFormUDP::ClearDeviceList() {
    // The list and the MAC set are cleared together, so the duplicate check always matches the
    // list.
    Devices.clear();
    deviceMacs_.clear();
}

void TFormUDP::ClearSurveyList() { Survey.clear(); }

// Appends to list rather than replacing it; the caller clears it first when needed.
void TFormUDP::GetDeviceList(std::vector<DeviceEntry>& list) const {
    list.insert(list.end(), Devices.begin(), Devices.end());
}

void TFormUDP::GetSurveyList(std::vector<SurveyEntry>& list) const {
    list.insert(list.end(), Survey.begin(), Survey.end());
}

void TFormUDP::GetWpsSurveyList(std::vector<SurveyEntry>& list) const {
    // Keeps only networks that advertise WPS.
    for (const auto& e : Survey)
        if (e.Wps) list.push_back(e);
}

// ---------------------------------------------------------------------------
// Receiving

plat::LRESULT TFormUDP::WndProc(plat::Message& msg) {
    // wParam 1 and the socket pointer in lParam come from CUDPSocket::OnUMSocket.
    if (msg.id == UM_UDP_READ && msg.wParam == 1) {
        auto* s = reinterpret_cast<CUDPSocket*>(msg.lParam);
        // Only our own sockets: a stray notice must not reach freed memory.
        for (const auto& own : Sockets)
            if (own.get() == s) {
                UDPSocketRead(s);
                break;
            }
    }
    return DefWndProc(msg);
}

void TFormUDP::UDPSocketRead(CUDPSocket* socket) {
    DebugPrint("Local IP:%s", socket->LocalIP.c_str());
    // LocalIP follows the socket the latest datagram arrived on.
    LocalIP = socket->LocalIP;
    uint16_t port = 0;
    std::string address;
    const int count = socket->Recv(rxBuffer_.data(), static_cast<int>(rxBuffer_.size()), port, address);
    // Recv gives 0 on a closed socket and -1 on error; both are only logged.
    if (count > 0)
        ProcRecvData(rxBuffer_.data(), count, socket, port, address);
    else
        DebugPrint("TFormUDP::UDPSocketRead() %d", count);
}

void TFormUDP::ProcRecvData(uint8_t* data, int count, CUDPSocket* socket, uint16_t port, const std::string& address) {
    // The validation state is rebuilt for every datagram, so a new TargetMac or socket set counts
    // at once.
    rxState_.clientId = ClientId;
    rxState_.targetMac = TargetMac;
    rxState_.socketMacs.clear();
    for (const auto& s : Sockets) rxState_.socketMacs.push_back(s->AdapterMac);
    if (klv::ValidateDatagram(data, count, rxState_) != klv::RxCheck::Ok) return;

    const uint8_t opcode = data[klv::kOffOpcode];
    const int length = klv::PayloadLength(data);
    // Discovery payloads are read as they arrive, without deciphering. Every other payload is
    // deciphered in place with the current session key.
    if (opcode != klv::OP_DISCOVER && length > 0) {
        const std::string& key = vars_.Password;
        PayloadCipher(reinterpret_cast<const uint8_t*>(key.data()), static_cast<int>(key.size()),
                      data + klv::kHeaderSize, length);
    }
    if (DebugActive()) klv::LogPacket(false, data, count, port, address.c_str());

    switch (opcode) {
        case klv::OP_DISCOVER: RecvDiscover(data, address, socket, port); break;
        case klv::OP_LOGIN: RecvLogin(data, address, socket, port); break;
        case klv::OP_LOGOUT: RecvLogout(data, address, socket, port); break;
        case klv::OP_GET_CONFIG: RecvGetConfig(data, address, socket, port); break;
        case klv::OP_SET_CONFIG:
        // Replies to station writes share the set-config handler, which tells them apart by
        // CurRequest.
        case klv::OP_STATION_SET_CONFIG: RecvSetConfig(data, address, socket, port); break;
        case klv::OP_EVENT: RecvEvent(data, address, socket, port); break;
        case klv::OP_SITE_SURVEY: RecvSiteSurvey(data, address, socket, port); break;
        case klv::OP_STATION_GET_CONFIG: RecvStationGetConfig(data, address, socket, port); break;
        default: break;  // logged above, no handler
    }
}

void TFormUDP::TimerWaitTimer() {
    // The timer is one-shot: it disables itself and posts the request it was waiting for, before
    // clearing CurRequest.
    TimerWait.setEnabled(false);
    DebugPrint("TFormUDP::TimerWaitTimer() %d", CurRequest);
    postToMain(UM_UDP_TIMEOUT, static_cast<plat::WPARAM>(CurRequest), 0);
    CurRequest = REQ_NONE;
}

// ---------------------------------------------------------------------------
// Reply handlers

void TFormUDP::RecvDiscover(const uint8_t* packet, const std::string& address, CUDPSocket* socket, uint16_t) {
    // Discovery never calls stopWait, so every device that answers within the wait is collected.
    // The timeout then tells the pages that the list is complete.
    if (!awaiting("TFormUDP::RecvDiscover()", REQ_DISCOVER)) return;
    const uint8_t* mac = packet + klv::kOffAddress;
    // A device heard again, for example over a second adapter, keeps only its first entry.
    if (deviceMacs_.count(macKey(mac))) {
        DebugPrint("  already exist");
        return;
    }
    DeviceEntry e{};
    const int complete = klv::WalkTlvs(payloadOf(packet), lengthOf(packet), [&](const klv::Tlv& t) {
        if (t.type != klv::TLVTYPE_DEVICE_NAME) return;
        CopyTextField(e.DevName, sizeof e.DevName, reinterpret_cast<const char*>(t.value), t.length);
        DebugPrint("  DevName=%s", e.DevName);
    });
    if (complete == 0) return;  // nothing usable in it
    // The host address and mask come from the socket that received the reply, so the entry records
    // which local network reaches the device.
    e.HostIP = socket ? plat::ParseIPv4(socket->LocalIP) : 0;
    e.HostMask = socket ? plat::ParseIPv4(socket->LocalNetmask) : 0;
    e.DeviceIP = plat::ParseIPv4(address);
    std::memcpy(e.DeviceMac, mac, 6);
    Devices.push_back(e);
    deviceMacs_.insert(macKey(mac));
}

bool TFormUDP::awaiting(const char* handler, int kind) {
    // Every handler that checks a request logs its name, then drops replies to anything but the
    // pending request.
    DebugPrint("%s", handler);
    if (CurRequest == kind) return true;
    DebugPrint("  ignore data");
    return false;
}

int TFormUDP::readResult(const uint8_t* packet) {
    // A later RESULT element overrides an earlier one. A reply without one, or with a
    // one-byte-short value, reads as 0.
    int result = 0;
    klv::WalkTlvs(payloadOf(packet), lengthOf(packet), [&](const klv::Tlv& t) {
        if (t.type == klv::TLVTYPE_OTHER_RESULT && t.length >= 1) {
            result = t.value[0];
            DebugPrint("  Result=%d", result);
        }
    });
    return result;
}

void TFormUDP::RecvLogin(const uint8_t* packet, const std::string&, CUDPSocket*, uint16_t) {
    if (!awaiting("TFormUDP::RecvLogin()", REQ_LOGIN)) return;
    stopWait();
    int result = 0;
    klv::WalkTlvs(payloadOf(packet), lengthOf(packet), [&](const klv::Tlv& t) {
        if (t.type == klv::TLVTYPE_OTHER_RESULT && t.length >= 1) {
            result = t.value[0];
            DebugPrint("  Result=%d", result);
        } else if (t.type == klv::TLVTYPE_OTHER_PORT && t.length >= 2) {
            // A PORT element changes where every later request is sent, until the next discovery
            // or login resets it.
            DevicePort = klv::ReadU16(t.value);
            DebugPrint("  Port=%d", DevicePort);
        }
    });
    LoggedIn = result != 0;
    // After a successful login TargetMac is the replying device's address, so only that device's
    // datagrams are accepted.
    if (LoggedIn) std::memcpy(TargetMac.data(), packet + klv::kOffAddress, 6);
    postToMain(UM_UDP_RESPONSE, REQ_LOGIN, result);
}

void TFormUDP::RecvLogout(const uint8_t* packet, const std::string&, CUDPSocket*, uint16_t) {
    if (!awaiting("TFormUDP::RecvLogout()", REQ_LOGOUT)) return;
    stopWait();
    const int result = readResult(packet);
    // Any non-zero logout result counts as logged out; 0 leaves the session open.
    LoggedIn = result == 0;
    postToMain(UM_UDP_RESPONSE, REQ_LOGOUT, result);
}

void TFormUDP::recvConfig(const uint8_t* packet, int kind, klv::ConfigReply reply) {
    stopWait();
    klv::DecodeConfig(payloadOf(packet), lengthOf(packet), reply, vars_);
    // lParam is always 1 here, so a configuration reply is never reported as refused.
    postToMain(UM_UDP_RESPONSE, static_cast<plat::WPARAM>(kind), 1);
}

void TFormUDP::RecvGetConfig(const uint8_t* packet, const std::string&, CUDPSocket*, uint16_t) {
    if (awaiting("TFormUDP::RecvGetConfig()", REQ_GET_CONFIG))
        recvConfig(packet, REQ_GET_CONFIG, klv::ConfigReply::GetConfig);
}

void TFormUDP::RecvStationGetConfig(const uint8_t* packet, const std::string&, CUDPSocket*, uint16_t) {
    if (awaiting("TFormUDP::RecvStationGetConfig()", REQ_STATION_GET_CONFIG))
        recvConfig(packet, REQ_STATION_GET_CONFIG, klv::ConfigReply::Station);
}

void TFormUDP::RecvSetConfig(const uint8_t* packet, const std::string&, CUDPSocket*, uint16_t) {
    DebugPrint("TFormUDP::RecvSetConfig()");
    switch (CurRequest) {
        case REQ_SET_IP:
        case 5:
        case REQ_WPS_PBC:
        case REQ_WPS_PIN:
        case REQ_SET_MODE:
        case REQ_SET_STATION:
        case REQ_CHANGE_PSWD: break;
        default: DebugPrint("  ignore data"); return;
    }
    // Posts CurRequest before stopWait clears it. Reversing the two would report REQ_NONE.
    postToMain(UM_UDP_RESPONSE, static_cast<plat::WPARAM>(CurRequest), readResult(packet));
    stopWait();
}

void TFormUDP::RecvEvent(const uint8_t* packet, const std::string&, CUDPSocket*, uint16_t) {
    DebugPrint("TFormUDP::RecvEvent()");
    // Events are not matched to a request, because the device sends them whenever it likes. Each
    // WPS status element becomes its own UM_UDP_EVENT, in order.
    klv::WalkTlvs(payloadOf(packet), lengthOf(packet), [&](const klv::Tlv& t) {
        if (t.type == klv::TLVTYPE_OTHER_CONNECTTIMEOUT) {
            // A connection timeout only clears LoggedIn, and nothing is posted, so the next write
            // finds no session and logs in again or fails.
            LoggedIn = false;
            DebugPrint("  TLVTYPE_OTHER_CONNECTTIMEOUT");
        } else if (t.type == klv::TLVTYPE_OTHER_WPS_STATUS && t.length >= 4) {
            const auto status = static_cast<int32_t>(klv::ReadU32(t.value));
            DebugPrint("  TLVTYPE_OTHER_WPS_STATUS %d", status);
            postToMain(UM_UDP_EVENT, UDP_EVENT_WPS_STATUS, status);
        } else {
            DebugPrint("  TLV=0x%X", t.type);
        }
    });
}

void TFormUDP::RecvSiteSurvey(const uint8_t* packet, const std::string&, CUDPSocket*, uint16_t) {
    if (!awaiting("TFormUDP::RecvSiteSurvey()", REQ_SITE_SURVEY)) return;
    stopWait();
    // Each survey reply replaces the whole list.
    ClearSurveyList();
    const uint8_t* p = payloadOf(packet);
    const int length = lengthOf(packet);
    // Reads whole fixed-size records only. For example, a payload two and a half records long
    // gives two entries, and the trailing bytes are dropped.
    for (int off = 0; length - off >= kSurveyRecordSize; off += kSurveyRecordSize)
        Survey.push_back(DecodeSurveyRecord(p + off));
    postToMain(UM_UDP_RESPONSE, REQ_SITE_SURVEY, 0);
}
