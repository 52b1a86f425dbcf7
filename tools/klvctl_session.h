#pragma once
// One klvctl run: plays the application's main window for the engine,
// finds and logs in to the device as the wizard does, runs the command's
// requests and workflows by pumping the message loop, and prints the
// result as a table or one JSON document.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <deque>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "protocol/formudp.h"
#include "protocol/devicewrite.h"
#include "protocol/wpsrun.h"
#include "tools/klvctl_core.h"

namespace klvctl {

// Raised inside a command to end it with a code and a message.
struct Stop {
    int code;
    std::string message;
};

class Session : public plat::MessageTarget {
public:
    Session(const Options& o, std::ostream& out, std::ostream& err, IpHelp& help)
        : o_(o), out_(out), err_(err), help_(help) {}

    int run();
    plat::LRESULT WndProc(plat::Message& m) override;

private:
    // An engine notice the command awaits itself.
    struct Note {
        uint32_t id;
        int kind;
        long result;
    };

    // ---- the message loop ----
    void pump();
    Note await(std::initializer_list<int> kinds);
    // Starts the flow and hands it the engine's notices until it ends.
    // writeRequest: the request kind whose loss is logged as a re-login.
    void runFlow(klvflow::Workflow& flow, int writeRequest = 0);
    // Ends the command for the failures every write shares.
    [[noreturn]] void writeFailed(const klvflow::Workflow& flow);

    // ---- what every command but discover does first ----
    TFormUDP& e() { return *engine_; }
    void selectAdapters();
    void discover();
    void chooseDevice();
    void login();
    void readConfig();

    // ---- the commands (klvctl_commands.cpp) ----
    int cmdDiscover();
    int cmdShowConfig(bool station);
    int cmdGetMode();
    int cmdSetIp();
    int cmdSetStation();
    int cmdSetMode();
    int cmdChangePassword();
    int cmdSurvey();
    int cmdWps();
    void prepareStation();
    int wpsResult(const klvflow::WpsRun& run, const QJsonArray& reported);
    // Returns, for a write the device accepted but whose read that follows
    // went unanswered, a note saying so; empty when all went through.
    std::string write(klvflow::WriteKind kind, int mode, const char* refusal);

    // ---- output ----
    QJsonObject configJson() const;
    void printConfig(const QJsonObject& cfg) const;
    void print(const QJsonValue& json, const std::string& table) const;
    void say(const std::string& line) const {
        if (!o_.json) out_ << line << "\n";
    }

    const Options& o_;
    std::ostream& out_;
    std::ostream& err_;
    IpHelp& help_;
    std::unique_ptr<TFormUDP> engine_;
    std::deque<Note> notes_;
    plat::ModalLoop* loop_ = nullptr;
    klvflow::Workflow* flow_ = nullptr;
    int writeRequest_ = 0;
    bool retryArmed_ = true;
    std::vector<DeviceEntry> devices_;
    uint32_t lastWscStart_ = 0;  // tick of the last "Start WSC Process"; 0 until one comes
};

}  // namespace klvctl
