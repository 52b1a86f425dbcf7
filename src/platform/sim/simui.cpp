/*
 * Test doubles for Dialogs and Shell. SimDialogs answers message boxes, save dialogs and print
 * dialogs from FIFO queues filled by the expect calls. It records each one shown, and anything
 * nobody expected, for allMet and report. SimShell only records what it is asked, and treats a
 * started program as running for programRunMs of virtual time.
 */
#include "platform/sim/simui.h"

#include "platform/sim/simworld.h"

namespace plat::sim {

namespace {
// Yes for a Yes/No box, OK for any other.
int defaultAnswer(unsigned flags) { return (flags & 0x0F) == MB_YESNO ? IDYES : IDOK; }
}  // namespace

void SimDialogs::expectMessage(const QString& text, int answer) { messages_.emplace_back(text, answer); }
void SimDialogs::expectSaveFile(const QString& path) { saves_.push_back(path); }
void SimDialogs::expectPrint(bool confirm) { prints_.push_back(confirm); }

QString SimDialogs::report() const {
    QStringList lines;
    for (const auto& u : unexpected) lines << QStringLiteral("unexpected box: \"%1\"").arg(u);
    for (const auto& m : messages_) lines << QStringLiteral("expected box never shown: \"%1\"").arg(m.first);
    if (!saves_.empty()) lines << QStringLiteral("%1 save dialog(s) never shown").arg(saves_.size());
    if (!prints_.empty()) lines << QStringLiteral("%1 print dialog(s) never shown").arg(prints_.size());
    return lines.join('\n');
}

int SimDialogs::messageBox(QWidget*, const QString& text, const QString& caption, unsigned flags) {
    Shown s{text, caption, flags, defaultAnswer(flags), false};
    // Only the front expectation is compared; a box with other text leaves it queued for a later
    // box.
    if (!messages_.empty() && messages_.front().first == text) {
        s.answer = messages_.front().second;
        s.expected = true;
        messages_.pop_front();
    } else {
        unexpected << text;
    }
    shown.push_back(s);
    // The callback sees the answer already chosen, before it is returned.
    if (onShown) onShown(s);
    return s.answer;
}

QString SimDialogs::getSaveFileName(QWidget*, const QString&, const QString&, const QString& filter,
                                    const QString& defaultSuffix) {
    // Filter and suffix are recorded even when no save was expected.
    saveFilters << filter;
    saveSuffixes << defaultSuffix;
    if (saves_.empty()) {
        unexpected << QStringLiteral("<save dialog>");
        return {};
    }
    QString p = saves_.front();
    saves_.pop_front();
    return p;
}

namespace {
// Records what a print job draws, with a fixed line height per point.
class RecordingCanvas : public PrintCanvas {
public:
    explicit RecordingCanvas(std::vector<SimDialogs::PrintedText>& out) : out_(out) {}
    void setFontSize(int points) override { size_ = points; }
    void textOut(int x, int y, const QString& text) override { out_.push_back({x, y, text, size_}); }
    // Line height grows with point size, e.g. the default 8 points gives 48 units.
    int textHeight(const QString&) override { return size_ * SimDialogs::kUnitsPerPoint; }

private:
    std::vector<SimDialogs::PrintedText>& out_;
    int size_ = SimDialogs::kDefaultFontSize;
};
}  // namespace

bool SimDialogs::print(QWidget*, const QString&, const std::function<void(PrintCanvas&)>& draw) {
    if (prints_.empty()) {
        unexpected << QStringLiteral("<print dialog>");
        return false;
    }
    const bool ok = prints_.front();
    prints_.pop_front();
    // A cancelled print adds no job to printed.
    if (!ok) return false;
    printed.emplace_back();
    RecordingCanvas canvas(printed.back());
    draw(canvas);
    return true;
}

bool SimShell::open(const QString& target) {
    opened << target;
    return openSucceeds;
}

bool SimShell::explore(const QString& folder) {
    explored << folder;
    return openSucceeds;
}

QString SimShell::associatedApplication(const QString& file) { return association(file); }

qint64 SimShell::startProgram(const QString& program, const QStringList& args) {
    started << (QStringList{program} + args).join(' ');
    // Without a current world, time counts as 0.
    const uint64_t now = SimWorld::current() ? SimWorld::current()->now() : 0;
    endTimes_.push_back(now + programRunMs);
    // Ids are 1-based positions in endTimes_, so the first program started is 1, and no id is
    // reused.
    return static_cast<qint64>(endTimes_.size());
}

bool SimShell::isRunning(qint64 id) {
    if (id <= 0 || static_cast<size_t>(id) > endTimes_.size()) return false;
    const uint64_t now = SimWorld::current() ? SimWorld::current()->now() : 0;
    // A program runs while now is before its start time plus programRunMs, so with the default 0
    // it is never running.
    return now < endTimes_[static_cast<size_t>(id - 1)];
}

}  // namespace plat::sim
