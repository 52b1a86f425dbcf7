/*
 * Carries out one klvctl run from start to finish. `Run` installs the Session as the platform's
 * main window. `run()` then checks the adapters, creates the engine, discovers devices and, for
 * every command except discover, chooses a device, logs in, reads the configuration and dispatches
 * the command. Engine notices arrive in `WndProc`: a running workflow may consume them, and the
 * rest are queued in `notes_` and end the current modal loop so that `await` can take them.
 * Failures are thrown as `Stop` and become an exit code, a message on err and, in JSON mode, an
 * error document on out. The shared state is the globals `g_Var` and `FormUDP`.
 */
#include "tools/klvctl_session.h"
#include "tools/klvctl_texts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cstring>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "app/globalvar.h"
#include "host/debug.h"
#include "host/iphelp.h"
#include "host/utility.h"

namespace klvctl {

namespace {

// The device fields are fixed-size and need not end in a NUL, so `strnlen` stops at `max`: a full
// 32-byte field without a terminator gives 32 characters.
QString text8(const char* s, size_t max) { return QString::fromLocal8Bit(s, static_cast<qsizetype>(strnlen(s, max))); }

}  // namespace

// ---------------------------------------------------------------------------
// The message loop

plat::LRESULT Session::WndProc(plat::Message& m) {
    // Messages that are not engine notices get only the default handling.
    if (!IsEngineNotice(m.id)) return DefWndProc(m);
    if (flow_) {
        // This is only a diagnostic line, written when the time-out belongs to the request kind
        // the flow was started with; the flow itself decides what follows.
        if (m.id == UM_UDP_TIMEOUT && static_cast<int>(m.wParam) == writeRequest_ && retryArmed_)
            DebugPrint("klvctl: request %d lost, logging in again", writeRequest_);
        // A notice the flow takes is not queued, so `await` never sees it.
        if (flow_->Handle(m)) return 0;
    }
    // Any other notice is kept for the command, and ending the loop hands control back to the
    // `pump` caller.
    notes_.push_back({m.id, static_cast<int>(m.wParam), static_cast<long>(m.lParam)});
    if (loop_) loop_->exit(0);
    return DefWndProc(m);
}

// Runs the message loop until a notice is kept for the command or the
// running flow ends.
void Session::pump() {
    plat::ModalLoop loop;
    // `loop_` lets `WndProc` and the flow's `OnFinished` end this exec; it is cleared afterwards,
    // so a notice that arrives outside a pump is only queued.
    loop_ = &loop;
    loop.exec();
    loop_ = nullptr;
    // The exit code is 128 plus the signal number, so signal 2 gives 130.
    if (plat::TerminationSignal()) throw Stop{128 + plat::TerminationSignal(), "interrupted"};
    // If exec returned without any `exit()` call, no notice can come any more, so waiting longer
    // is pointless.
    if (!loop.exited()) throw Stop{kNoReply, "nothing more will come (the message loop ran dry)"};
}

// Waits for the reply or time-out of one of the kinds; everything else is
// passed over.
Session::Note Session::await(std::initializer_list<int> kinds) {
    // `UM_UDP_EVENT` notices are dropped silently, and other notices of kinds not asked for are
    // logged and dropped. The Note returned may be a reply or a time-out, so callers compare
    // `n.id` with `UM_UDP_TIMEOUT`.
    for (;;) {
        while (notes_.empty()) pump();
        const Note n = notes_.front();
        notes_.pop_front();
        if (n.id != UM_UDP_EVENT && std::find(kinds.begin(), kinds.end(), n.kind) != kinds.end()) return n;
        if (n.id != UM_UDP_EVENT) DebugPrint("klvctl: passed over message %u kind %d", n.id, n.kind);
    }
}

void Session::runFlow(klvflow::Workflow& flow, int writeRequest) {
    // The guard's destructor clears `flow_` and `writeRequest_` even when `pump` throws `Stop`, so
    // `WndProc` never forwards notices to a flow that has ended.
    struct Active {
        Session& s;
        ~Active() {
            s.flow_ = nullptr;
            s.writeRequest_ = 0;
        }
    } active{*this};
    flow_ = &flow;
    writeRequest_ = writeRequest;
    // Ending the loop makes the while below check `Running()` again.
    flow.OnFinished = [this](klvflow::FlowState) {
        if (loop_) loop_->exit(0);
    };
    flow.Start();
    while (flow.Running()) pump();
}

void Session::writeFailed(const klvflow::Workflow& flow) {
    using klvflow::Failure;
    // A failed login and a failed write share the same failures and differ only in the wording of
    // the message.
    const bool login = flow.FailedRequest() == REQ_LOGIN;
    switch (flow.Why()) {
        case Failure::NoSession: throw Stop{kRefused, "the device ended the session"};
        case Failure::Refused:
            throw Stop{kRefused, login ? "the device refused the login" : "the device refused the request"};
        case Failure::NotSent: throw Stop{kUsage, "the request does not fit the protocol's elements"};
        // Every failure not named above, such as a request with no answer, ends with `kNoReply`.
        default:
            if (login) throw Stop{kNoReply, kLoginUnanswered};
            throw Stop{kNoReply, "no answer to the request, also after logging in again"};
    }
}

// ---------------------------------------------------------------------------
// Finding the device and logging in

void Session::selectAdapters() {
    // Without `--interface`, the adapter filter is left untouched.
    if (o_.interfaces.empty()) return;
    std::vector<plat::AdapterInfo> all;
    // The filter is cleared before listing, so each name given is checked against what
    // `GetAdapters` reports without any filter; the names are applied as the filter only after all
    // of them are found.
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

void Session::discover() {
    // The result of `await` is not checked, so a reply and a time-out both lead to reading the
    // device list.
    if (!e().SendDiscover(o_.waitMs, true)) throw Stop{kNoDevice, "no usable network adapter (no socket could be opened)"};
    await({REQ_DISCOVER});
    e().GetDeviceList(devices_);
}

void Session::chooseDevice() {
    const DeviceEntry* chosen = nullptr;
    if (o_.haveDevice) {
        // The loop does not break, so if the same MAC appears twice the last entry wins.
        for (const auto& d : devices_)
            if (std::memcmp(d.DeviceMac, o_.device.data(), 6) == 0) chosen = &d;
        if (!chosen)
            throw Stop{kNoDevice, "device " + MacToText(o_.device.data()) + " did not answer the discovery (" +
                                      std::to_string(devices_.size()) + " found)" +
                                      (devices_.empty() ? std::string("; ") + kNothingAnswered : std::string())};
    } else if (devices_.size() == 1) {
        chosen = &devices_[0];
    } else if (devices_.empty()) {
        throw Stop{kNoDevice, std::string("no device answered the discovery; ") + kNothingAnswered};
    } else {
        std::string list;
        for (const auto& d : devices_) list += " " + MacToText(d.DeviceMac);
        throw Stop{kNoDevice, std::to_string(devices_.size()) + " devices answered; choose one with --device:" + list};
    }
    // As the device list's Configure does.
    g_Var.SelDevice = *chosen;
    CGlobalVar::InitIPSetting(g_Var.CurIPSetting);
    CGlobalVar::InitIPSetting(g_Var.NewIPSetting);
    g_Var.InitWlSetting(g_Var.CurWlSetting);
    g_Var.InitWlSetting(g_Var.NewWlSetting);
}

void Session::login() {
    // The session key comes from the password before the login is sent, and a reply whose result
    // is 0 counts as a refusal.
    e().SetSessionKey(o_.password);
    e().SendLogin(wait_ms::Login);
    const Note n = await({REQ_LOGIN});
    if (n.id == UM_UDP_TIMEOUT) throw Stop{kNoReply, kLoginUnanswered};
    if (n.result == 0) throw Stop{kRefused, "Unable to login the deivce. (wrong password?)"};
}

void Session::readConfig() {
    e().SendGetConfig(wait_ms::GetConfig);
    // Only a time-out is an error here; the reply's result is not inspected.
    const Note n = await({REQ_GET_CONFIG});
    if (n.id == UM_UDP_TIMEOUT) throw Stop{kNoReply, "no answer to the configuration request"};
}

// ---------------------------------------------------------------------------
// Output

void Session::print(const QJsonValue& json, const std::string& table) const {
    // In JSON mode only the document is written (and `say` writes nothing), so out holds a single
    // JSON document.
    if (o_.json) {
        const QJsonDocument doc = json.isArray() ? QJsonDocument(json.toArray()) : QJsonDocument(json.toObject());
        out_ << doc.toJson(QJsonDocument::Indented).toStdString();
    } else {
        out_ << table;
    }
}

QJsonObject Session::configJson() const {
    const IPSetting& ip = g_Var.CurIPSetting;
    const WlSetting& w = g_Var.CurWlSetting;
    QJsonArray channels;
    // The channel list ends at the first zero or at the end of the array: {1, 6, 11, 0, …} gives
    // [1, 6, 11].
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
    o["WL_WPS_PIN"] = static_cast<qint64>(w.WL_WPS_PIN);
    o["ApClientPIN"] = text8(g_Var.ApClientPIN, sizeof g_Var.ApClientPIN);
    return o;
}

void Session::printConfig(const QJsonObject& cfg) const {
    std::ostringstream t;
    // The fixed order sets the table rows, because `QJsonObject` iterates its keys in sorted
    // order.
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
        // Keys are left-aligned in an 18-character column.
        t << std::left << std::setw(18) << k << s << "\n";
    }
    print(cfg, t.str());
}

// ---------------------------------------------------------------------------
// The run

int Session::run() {
    // The adapters are checked before the engine exists and before anything is sent.
    selectAdapters();
    engine_ = std::make_unique<TFormUDP>(g_Var, &help_);
    // The global `FormUDP` points at this engine for the whole run.
    FormUDP = engine_.get();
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
    // Any command not matched above runs `cmdWps`.
    return cmdWps();
}

int Run(const Options& o, std::ostream& out, std::ostream& err, IpHelp& help) {
    Session s(o, out, err, help);
    // The previous main window is saved and put back afterwards, so engine notices go to this
    // Session only during the run.
    plat::MessageTarget* previousMain = plat::MainWindow();
    plat::SetMainWindow(&s);
    int code = kDone;
    try {
        code = s.run();
    } catch (const Stop& stop) {
        code = stop.code;
        err << "klvctl: " << stop.message << "\n";
        // The error is also written to out as {"error", "exit"}, so JSON mode still produces a
        // single document.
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
