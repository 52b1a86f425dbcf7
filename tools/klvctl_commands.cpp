// klvctl's commands: each does what the wizard does for it, through the
// same workflows the pages run.
#include <QJsonArray>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <iomanip>
#include <optional>
#include <ostream>
#include <sstream>

#include "app/globalvar.h"
#include "host/debug.h"
#include "host/utility.h"
#include "protocol/changepassword.h"
#include "protocol/codes.h"
#include "protocol/wpsrun.h"
#include "tools/klvctl_session.h"
#include "tools/klvctl_texts.h"

namespace klvctl {

using klvflow::Failure;
using klvflow::WriteKind;

int Session::cmdDiscover() {
    QJsonArray arr;
    std::ostringstream t;
    // The text table uses fixed column widths of 34, 19 and 16; longer values push the following
    // columns right.
    t << std::left << std::setw(34) << "Name" << std::setw(19) << "MAC" << std::setw(16) << "IP"
      << "Host IP\n";
    for (const auto& d : devices_) {
        QJsonObject o;
        // DevName may fill its field with no terminator, so its length is bounded by the field
        // size.
        o["name"] = QString::fromLocal8Bit(d.DevName, static_cast<qsizetype>(strnlen(d.DevName, sizeof d.DevName)));
        o["mac"] = QString::fromStdString(MacToText(d.DeviceMac));
        o["ip"] = QString::fromStdString(plat::IpToText(d.DeviceIP));
        o["host_ip"] = QString::fromStdString(plat::IpToText(d.HostIP));
        arr.append(o);
        t << std::left << std::setw(34) << o["name"].toString().toStdString() << std::setw(19)
          << o["mac"].toString().toStdString() << std::setw(16) << o["ip"].toString().toStdString()
          << o["host_ip"].toString().toStdString() << "\n";
    }
    // With no device, the empty table or empty JSON array is still printed before the error and
    // the kNoDevice exit.
    if (devices_.empty()) t << "(no device answered)\n";
    print(arr, t.str());
    if (!devices_.empty()) return kDone;
    err_ << "klvctl: no device answered the discovery; " << kNothingAnswered << "\n";
    return kNoDevice;
}

int Session::cmdShowConfig(bool station) {
    // Only the station view sends a request here; without it, configJson prints what the session
    // holds already.
    if (station) {
        e().SendStationGetConfig(wait_ms::StationGetConfig);
        const Note n = await({REQ_STATION_GET_CONFIG});
        // A timeout ends the command by throwing Stop with kNoReply.
        if (n.id == UM_UDP_TIMEOUT) throw Stop{kNoReply, "no answer to the station configuration request"};
    }
    printConfig(configJson());
    return kDone;
}

int Session::cmdGetMode() {
    e().SendGetMode(wait_ms::GetMode);
    const Note n = await({REQ_GET_CONFIG});
    if (n.id == UM_UDP_TIMEOUT) throw Stop{kNoReply, "no answer to the mode request"};
    QJsonObject o;
    // Printed from g_Var after the await, which is where the reply's mode is expected to have
    // landed.
    o["DeviceMode"] = g_Var.DeviceMode;
    const char* name = ModeName(g_Var.DeviceMode);
    o["name"] = name;
    print(o, "DeviceMode        " + std::to_string(g_Var.DeviceMode) + " (" + name + ")\n");
    return kDone;
}

// The write of one press, with its one re-login; a refusal of the request
// itself ends the command with `refusal`. What the device holds is told as
// far as it is known: accepted is done, even when the read that follows
// goes unanswered; a request that went out unanswered may have been taken.
std::string Session::write(WriteKind kind, int mode, const char* refusal) {
    // Arms the flow's single re-login, which the flow receives by reference.
    retryArmed_ = true;
    klvflow::DeviceWrite w(e(), kind, retryArmed_, mode);
    runFlow(w, w.Request());
    // An empty string means the write and the read after it both succeeded.
    if (w.Succeeded()) return {};
    // Only a refusal of the write request itself becomes the command's refusal; a refused login
    // falls through to writeFailed.
    if (w.Why() == Failure::Refused && w.FailedRequest() == w.Request()) throw Stop{kRefused, refusal};
    // The device took the settings; only the read that follows was lost, so this is returned as a
    // note rather than an error.
    if (w.Accepted()) return "the device did not answer the configuration read that follows";
    // A request that went out without an answer leaves its effect unknown; the message says
    // whether the re-login after it went unanswered too.
    if (w.Sent() && w.Why() != Failure::Refused)
        throw Stop{kNoReply, std::string(w.FailedRequest() == REQ_LOGIN
                                             ? "the request went unanswered, and so did the login after it"
                                             : "no answer to the request, also after logging in again") +
                                 ": whether the device took it is not known"};
    writeFailed(w);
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
    // Turning on DHCP when it is already on sends nothing.
    if (n.IP_MODE == 1 && c.IP_MODE == 1) {
        DebugPrint("DHCP enabled already");
        res["result"] = "unchanged";
    } else if (n.IP_MODE == 0 && c.IP_MODE == 0 && std::memcmp(&n, &c, sizeof n) == 0) {
        DebugPrint("DHCP have disabled and static IP is the same.");
        res["result"] = "unchanged";
    } else {
        write(WriteKind::SetIP, 0, "the device refused the IP settings");
        res["result"] = "accepted";
    }
    res["IP_MODE"] = static_cast<int>(n.IP_MODE);
    if (!o_.dhcp) {
        res["LAN_IP"] = QString::fromStdString(plat::IpToText(n.LAN_IP));
        res["LAN_NETMASK"] = QString::fromStdString(plat::IpToText(n.LAN_NETMASK));
        res["LAN_GATEWAY"] = QString::fromStdString(plat::IpToText(n.LAN_GATEWAY));
    }
    // The text is chosen by the result stored above, so both unchanged cases share one message.
    print(res, res["result"].toString() == "accepted" ? "IP settings accepted by the device\n"
                                                      : "IP settings unchanged: the device has them already\n");
    return kDone;
}

// The wizard starts the profile from what the device reported, then the
// security page writes its part.
void Session::prepareStation() {
    // Fields the options do not set keep what the device reported.
    g_Var.NewWlSetting = g_Var.CurWlSetting;
    WlSetting& w = g_Var.NewWlSetting;
    CopyTextField(w.WL_SSID, sizeof w.WL_SSID, o_.ssid.data(), o_.ssid.size());
    w.WL_SECURITY_MODE = static_cast<uint32_t>(o_.security);
    w.WL_WIRELESS_MODE = static_cast<uint32_t>(o_.wirelessMode);
    // No security clears both keys and sets WEP key index 1 and WPA mode and cipher 2.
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
        // Hex WEP keys (10 or 26 digits) are upper-cased; 5- and 13-character keys are stored as
        // given.
        if (n == 10 || n == 26)
            std::transform(key.begin(), key.end(), key.begin(), [](unsigned char ch) { return std::toupper(ch); });
        // 13 characters or 26 hex digits set WL_WEPKEY_LEN to 1; 5 or 10 set it to 0.
        w.WL_WEPKEY_LEN = (n == 13 || n == 26) ? 1 : 0;
        CopyTextField(w.WL_WEPKEY, sizeof w.WL_WEPKEY, key.data(), key.size());
        w.WL_AUTH_MODE = static_cast<uint32_t>(o_.auth);
    } else {
        w.WL_WPA_MODE = static_cast<uint32_t>(o_.wpaMode);
        CopyTextField(w.WL_WPA_PSK, sizeof w.WL_WPA_PSK, o_.key.data(), o_.key.size());
        // --cipher wins when given (it defaults to -1); otherwise the cipher follows the WPA mode:
        // 0 gives 0, 1 gives 1, any other mode gives 2.
        const int cipher = o_.cipher >= 0 ? o_.cipher : (o_.wpaMode == 0 ? 0 : o_.wpaMode == 1 ? 1 : 2);
        w.WL_WPA_CIPHER = static_cast<uint32_t>(cipher);
    }
}

int Session::cmdSetStation() {
    prepareStation();
    const std::string note = write(WriteKind::SetStation, 0, "the device refused the wireless settings");
    QJsonObject res;
    res["result"] = "accepted";
    // configJson is read after the write, so it shows whatever the read that followed brought
    // back.
    res["station"] = configJson();
    if (!note.empty()) res["note"] = QString::fromStdString(note);
    print(res, "Wireless settings accepted by the device\n" + (note.empty() ? "" : "(" + note + ")\n"));
    return kDone;
}

int Session::cmdSetMode() {
    e().SendGetMode(wait_ms::GetMode);
    // Reads the mode first so a device already in that mode gets no write.
    await({REQ_GET_CONFIG});  // its loss is no failure: the mode from the configuration read stands
    QJsonObject res;
    res["DeviceMode"] = o_.mode;
    if (g_Var.DeviceMode == o_.mode) {
        res["result"] = "unchanged";
        print(res, "The device is in that mode already\n");
        return kDone;
    }
    // The wanted mode is set before the write and also passed to it; the mode reported afterwards
    // comes from g_Var, which the read after the write may update.
    g_Var.DeviceMode = o_.mode;
    const std::string note = write(WriteKind::SetMode, g_Var.DeviceMode, "the device refused the mode");
    res["result"] = "accepted";
    res["DeviceMode"] = g_Var.DeviceMode;
    if (!note.empty()) {
        res["note"] = QString::fromStdString(note);
        print(res, "Mode accepted (" + note + ")\n");
    } else {
        print(res, "Mode accepted; the device reports mode " + std::to_string(g_Var.DeviceMode) + "\n");
    }
    return kDone;
}

int Session::cmdChangePassword() {
    // The flow reports through these locals, which it receives by reference: retry arming, whether
    // the change took, and otherKey.
    bool retryArmed = true, changed = false;
    std::optional<std::string> otherKey;
    klvflow::ChangePassword change(e(), o_.newPassword, retryArmed, changed, otherKey);
    runFlow(change);
    using Outcome = klvflow::ChangePassword::Outcome;
    // A request that could not be sent at all is reported as a password that is too long, with the
    // usage exit code.
    if (!change.Succeeded() && change.Why() == Failure::NotSent) throw Stop{kUsage, "the new password is too long"};
    const int lost = change.FailedRequest();
    // Unknown means the change went unanswered and neither password was taken afterwards.
    if (!change.Succeeded() && change.Result() == Outcome::Unknown)
        throw Stop{kNoReply,
                   "It is not known whether the password was changed: the device took neither password after "
                   "the change went unanswered. Try the new password first, then the old one."};
    // The reason depends on which request failed and how; a refusal exits with kRefused, a lost
    // answer with kNoReply.
    if (!change.Succeeded() && change.Result() == Outcome::Unchanged) {
        std::string why;
        if (change.Why() == Failure::Refused)
            why = lost == REQ_CHANGE_PSWD ? "the device refused it" : "the login was refused";
        else
            why = lost == REQ_CHANGE_PSWD ? "no answer to the change request"
                  : lost == REQ_LOGIN     ? kLoginUnanswered
                                          : "no answer to the configuration read";
        throw Stop{change.Why() == Failure::Refused ? kRefused : kNoReply,
                   "Unable to change password. (" + why + "; the device keeps the old password)"};
    }
    // Changed, even when what follows the change went unanswered.
    QJsonObject res;
    res["result"] = "changed";
    std::string text = "Password changed; the device now takes the new password\n";
    // The change took, but the login or read after it was lost; the result is still "changed",
    // with a note.
    if (!change.Succeeded()) {
        const std::string after = lost == REQ_LOGIN ? "the login with the new password" : "the configuration read";
        res["note"] = QString::fromStdString("no answer to " + after + " that follows the change");
        text += "(the device did not answer " + after + " that follows it)\n";
    }
    print(res, text);
    return kDone;
}

int Session::cmdSurvey() {
    // A login is done first if the session has not logged in yet.
    if (!e().LoggedIn) login();
    e().SendSiteSurvey(wait_ms::SiteSurvey);
    const Note n = await({REQ_SITE_SURVEY});
    if (n.id == UM_UDP_TIMEOUT) throw Stop{kNoReply, "no answer to the site survey"};
    std::vector<SurveyEntry> list;
    // --wps-only asks the engine for its WPS list instead of the full one.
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
        const char* enc = EncryptionText(s.Encryption);
        const char* auth = AuthenticationText(s.Authentication);
        // Converted from the local 8-bit encoding; c_str stops at the first zero byte.
        o["ssid"] = QString::fromLocal8Bit(s.Ssid.c_str());
        o["bssid"] = QString::fromStdString(MacToText(s.Bssid));
        o["channel"] = s.Channel;
        o["signal"] = s.Signal;
        o["encryption"] = s.Encryption;
        o["encryption_text"] = enc;
        o["authentication"] = s.Authentication;
        o["authentication_text"] = auth;
        o["wps"] = s.Wps;
        arr.append(o);
        t << std::left << std::setw(34) << s.Ssid << std::setw(19) << MacToText(s.Bssid) << std::setw(5) << s.Channel
          << std::setw(8) << (std::to_string(s.Signal) + "%") << std::setw(10) << enc << std::setw(18) << auth
          << (s.Wps ? "yes" : "no") << "\n";
    }
    if (list.empty()) t << "(no network heard)\n";
    print(arr, t.str());
    return kDone;
}

int Session::cmdWps() {
    // The WPS method page, entered: the device's PIN, then the
    // configuration in the background.
    e().SendStationGetConfig(3000);
    await({REQ_STATION_GET_CONFIG});
    e().SendGetConfig(wait_ms::GetConfig);
    await({REQ_GET_CONFIG});
    if (!o_.pbc) {
        WlSetting& w = g_Var.NewWlSetting;
        // The PIN input is the device's client PIN read as decimal text; text without leading
        // digits gives 0.
        w.WL_WPS_PIN_INPUT = static_cast<uint32_t>(std::strtoul(g_Var.ApClientPIN, nullptr, 10));
        CopyTextField(w.WL_SSID, sizeof w.WL_SSID, o_.ssid.data(), o_.ssid.size());
    }
    // WPSMethod is 1 for push button and 0 for PIN.
    g_Var.WPSMethod = o_.pbc ? 1 : 0;

    // Push button as the WPS progress page runs it (a 5 s pause after
    // "Configured"), PIN as the WPS method page does.
    retryArmed_ = true;
    // The fourth option is the pause after "Configured": 5000 ms for push button, none for PIN.
    klvflow::WpsRun run(e(), o_.pbc, retryArmed_, {"klvctl", WpsStatusText, &lastWscStart_, o_.pbc ? 5000u : 0u});
    QJsonArray reported;
    // Each status is both stored for the JSON output and said as it arrives.
    run.OnStatus = [&](int status) {
        QJsonObject ev;
        ev["status"] = status;
        ev["text"] = WpsStatusText(status);
        reported.append(ev);
        say("status " + std::to_string(status) + ": " + WpsStatusText(status));
    };
    run.OnAccepted = [&] {
        say(o_.pbc ? "WPS started: press the WPS button on your router." : "WPS started with the device's PIN.");
    };
    // The run starts with the WPS request of the chosen method.
    runFlow(run, o_.pbc ? REQ_WPS_PBC : REQ_WPS_PIN);
    return wpsResult(run, reported);
}

// How a WPS run ended, with every status it took.
int Session::wpsResult(const klvflow::WpsRun& run, const QJsonArray& reported) {
    // In JSON mode, the events and result are printed, with the station block only on success;
    // otherwise only the message is written.
    auto finish = [&](const char* result, int code, const std::string& message) {
        if (o_.json) {
            QJsonObject res;
            res["method"] = o_.pbc ? "pbc" : "pin";
            res["events"] = reported;
            res["result"] = result;
            if (code == kDone) res["station"] = configJson();
            print(res, "");
        } else {
            out_ << message << "\n";
        }
        return code;
    };
    if (run.Succeeded()) return finish("connected", kDone, "WPS done: the device has joined the network");
    const int request = run.FailedRequest();
    switch (run.Why()) {
        // A WPS failure exits with kRefused; the message notes when the last status was idle.
        case Failure::WpsFailed:
            return finish("failed", kRefused,
                          run.LastStatus() == klv::WPS_IDLE ? "WPS failed: the device went idle" : "WPS failed");
        case Failure::TimeLimit:
            return finish("timeout", kNoReply,
                          "No end of the WPS run within 180 s: whether the device joined the network is not known");
        // Only a refusal of the WPS request itself is reported here; other refusals go to
        // writeFailed.
        case Failure::Refused:
            if (request == REQ_WPS_PBC || request == REQ_WPS_PIN)
                return finish("refused", kRefused, "The device refused the WPS request");
            break;
        case Failure::NoReply:
            // "Configured" says the device has joined; only the read after it was lost.
            if (request == REQ_STATION_GET_CONFIG && run.LastStatus() == klv::WPS_CONFIGURED)
                return finish("connected", kDone,
                              "WPS done: the device has joined the network (it did not answer the station "
                              "configuration read that follows)");
            if (request == REQ_STATION_GET_CONFIG)
                return finish("timeout", kNoReply,
                              "No answer to the station configuration read: whether the device joined the "
                              "network is not known");
            // An unanswered WPS request, or any other unanswered request after something was sent,
            // leaves unknown whether WPS started.
            if (request == REQ_WPS_PBC || request == REQ_WPS_PIN || run.Sent())
                return finish("timeout", kNoReply,
                              "No answer to the WPS request: whether the device started WPS is not known");
            break;
        default: break;
    }
    // Every case not handled above ends in writeFailed.
    writeFailed(run);
}

}  // namespace klvctl
