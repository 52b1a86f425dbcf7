#pragma once
// TFormUDP, the protocol engine: the one object through which the wizard
// talks to devices. Each sending operation broadcasts one request on every
// usable adapter and arms the wait timer; replies come in through the
// sockets' notices, are validated, deciphered and handed to the handler of
// their opcode, which stores what it read (in its CDeviceVars or its lists)
// and posts UM_UDP_RESPONSE to the application's main window. A missing
// reply is reported by UM_UDP_TIMEOUT, a WPS status from the device by
// UM_UDP_EVENT. At most one request is awaited at a time; everything runs on
// the user-interface thread.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/platform.h"
#include "protocol/configfields.h"
#include "protocol/cudpsocket.h"
#include "protocol/devicevars.h"
#include "protocol/packet.h"
#include "protocol/records.h"
#include "protocol/udpdefs.h"

class IpHelp;

class TFormUDP : public plat::MessageTarget {
public:
    // Works on `vars` (the program's g_Var, or a tool's own record): the key
    // it ciphers with, the device it talks to, the settings it sends, and
    // where it stores what the device reports. Takes the adapters and
    // aliases from ipHelp (the program-wide IpHelp when null). Both must
    // outlive the engine.
    explicit TFormUDP(CDeviceVars& vars, IpHelp* ipHelp = nullptr);
    ~TFormUDP() override;

    // ---- sending operations; each takes the reply wait in ms first ----
    // False when, asked to rebuild the sockets, it could open none.
    bool SendDiscover(uint32_t wait, bool rebuild);
    bool SendLogin(uint32_t wait);
    bool SendLogout(uint32_t wait);
    // Sent under the old password; the new one becomes the key at once.
    // False (nothing sent, key unchanged) for a password that does not fit
    // its element (over 255 bytes).
    bool SendChangePswd(uint32_t wait, const std::string& newPassword);
    bool SendGetConfig(uint32_t wait);
    bool SendGetMode(uint32_t wait);
    bool SendStationGetConfig(uint32_t wait);
    bool SendIPSetting(uint32_t wait);
    bool SendWlStationSetting(uint32_t wait);
    bool SendWPSPBC(uint32_t wait);
    bool SendWPSPIN(uint32_t wait);
    bool SendSetMode(uint32_t wait, int mode);
    bool SendSiteSurvey(uint32_t wait);

    // Copies for the pages, appended in discovery / reply order.
    void GetDeviceList(std::vector<DeviceEntry>& list) const;
    void GetSurveyList(std::vector<SurveyEntry>& list) const;
    void GetWpsSurveyList(std::vector<SurveyEntry>& list) const;

    // The session key: the administrator password that ciphers every
    // payload after discovery. It changes here and nowhere else (the login
    // page sets what the user typed, a password change the new one);
    // g_Var.Password shows it to the pages.
    void SetSessionKey(const std::string& key);
    const std::string& SessionKey() const;

    // The password that was the key before the last SendChangePswd, and a
    // way back to it for a change that the device refused.
    const std::string& PasswordBeforeChange() const { return pswdBeforeChange_; }
    void RestorePasswordBeforeChange();

    // ---- state the pages read ----
    int CurRequest = REQ_NONE;
    klv::Mac ClientId{};
    klv::Mac TargetMac{};
    uint16_t DevicePort = klv::kDevicePort;
    std::vector<std::unique_ptr<CUDPSocket>> Sockets;
    std::vector<DeviceEntry> Devices;
    std::vector<SurveyEntry> Survey;
    bool LoggedIn = false;
    std::string LocalIP;

    plat::Timer TimerWait;

    // ---- internal operations, open for tests and tools ----
    void SendPacket(uint8_t* packet, int size);
    void UDPSocketRead(CUDPSocket* socket);
    void ProcRecvData(uint8_t* data, int count, CUDPSocket* socket, uint16_t port, const std::string& address);
    bool InitInterfaces();
    void CloseInterfaces();
    void ClearDeviceList();
    void ClearSurveyList();
    plat::LRESULT WndProc(plat::Message& msg) override;
    void TimerWaitTimer();

    void RecvDiscover(const uint8_t* packet, const std::string& address, CUDPSocket* socket, uint16_t port);
    void RecvLogin(const uint8_t* packet, const std::string& address, CUDPSocket* socket, uint16_t port);
    void RecvLogout(const uint8_t* packet, const std::string& address, CUDPSocket* socket, uint16_t port);
    void RecvGetConfig(const uint8_t* packet, const std::string& address, CUDPSocket* socket, uint16_t port);
    void RecvSetConfig(const uint8_t* packet, const std::string& address, CUDPSocket* socket, uint16_t port);
    void RecvEvent(const uint8_t* packet, const std::string& address, CUDPSocket* socket, uint16_t port);
    void RecvSiteSurvey(const uint8_t* packet, const std::string& address, CUDPSocket* socket, uint16_t port);
    void RecvStationGetConfig(const uint8_t* packet, const std::string& address, CUDPSocket* socket, uint16_t port);

    IpHelp& ipHelp() { return *ipHelp_; }

private:
    // The common shape of a request with a payload built by `fill`.
    template <typename Fill>
    bool sendRequest(const char* name, uint8_t opcode, int kind, uint32_t wait, int bufferSize, Fill fill);
    void startWait(uint32_t wait);
    // Logs the handler's name; false (with "  ignore data") when the reply
    // is not the one awaited.
    bool awaiting(const char* handler, int kind);
    // The result element of a reply, logged; 0 without one.
    int readResult(const uint8_t* packet);
    void recvConfig(const uint8_t* packet, int kind, klv::ConfigReply reply);
    void stopWait();

    CDeviceVars& vars_;
    IpHelp* ipHelp_;
    std::vector<uint8_t> rxBuffer_;
    klv::RxState rxState_;
    std::unordered_set<uint64_t> deviceMacs_;
    std::string pswdBeforeChange_;
};

// The engine of the running program (created at start-up; tests and tools
// create their own and set it).
extern TFormUDP* FormUDP;
