#pragma once
// Scripted dialogs and a recording shell for simulated runs. A test states
// the boxes it expects, in order, with their answers; any other box is
// answered with its default button and recorded as unexpected, so no error
// message goes unseen.

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "platform/ui.h"

namespace plat::sim {

class SimDialogs : public Dialogs {
public:
    struct Shown {
        QString text;
        QString caption;
        unsigned flags;
        int answer;
        bool expected;
    };
    // The next box must show exactly this text; it is answered with answer.
    void expectMessage(const QString& text, int answer = IDOK);
    // The next save dialog returns this path (empty: cancelled).
    void expectSaveFile(const QString& path);
    // The next print dialog is confirmed (true) or cancelled.
    void expectPrint(bool confirm);

    // One text output of a simulated print, in printer units.
    struct PrintedText {
        int x;
        int y;
        QString text;
        int fontSize;
        bool operator==(const PrintedText&) const = default;
    };
    // The simulated printer's line height: six units per point.
    static constexpr int kUnitsPerPoint = 6;
    static constexpr int kDefaultFontSize = 8;

    std::vector<Shown> shown;
    QStringList unexpected;                      // texts of boxes nobody expected
    std::vector<std::vector<PrintedText>> printed;  // each confirmed print job
    QStringList saveFilters;                     // filter of each save dialog shown
    QStringList saveSuffixes;                    // default suffix of each
    // Called whenever a box is shown, before it is answered.
    std::function<void(const Shown&)> onShown;

    // True when every expectation was used and nothing unexpected came.
    bool allMet() const { return messages_.empty() && saves_.empty() && prints_.empty() && unexpected.isEmpty(); }
    QString report() const;

    int messageBox(QWidget* parent, const QString& text, const QString& caption, unsigned flags) override;
    QString getSaveFileName(QWidget* parent, const QString& caption, const QString& suggestedName,
                            const QString& filter, const QString& defaultSuffix) override;
    bool print(QWidget* parent, const QString& documentTitle, const std::function<void(PrintCanvas&)>& draw) override;

private:
    std::deque<std::pair<QString, int>> messages_;
    std::deque<QString> saves_;
    std::deque<bool> prints_;
};

class SimShell : public Shell {
public:
    QStringList opened;
    QStringList explored;
    QStringList started;  // "program arg1 arg2"
    // file suffix ("pdf") -> application; none: no association
    std::function<QString(const QString& file)> association = [](const QString&) { return QString(); };
    bool openSucceeds = true;
    // Virtual ms a started program keeps running.
    uint64_t programRunMs = 0;

    bool open(const QString& target) override;
    bool explore(const QString& folder) override;
    QString associatedApplication(const QString& file) override;
    qint64 startProgram(const QString& program, const QStringList& args) override;
    bool isRunning(qint64 id) override;

private:
    std::vector<uint64_t> endTimes_;
};

}  // namespace plat::sim
