#pragma once
// The report list of networks that the site survey page and the survey
// dialog's frame share: seven columns (row icon, SSID, channel, signal,
// encryption, authentication, BSSID), sorted at first by signal, strongest
// first; the icon column's header does not sort.
//
// CSurveyList is the whole list logic, written once: it runs a survey
// through the engine (logging in first when the session is gone), fills the
// rows from what the engine holds, sorts them by the list's sort state, and
// draws them striped with the selected row framed. Each row owns a copy of
// its SurveyEntry.

#include <QObject>
#include <QString>
#include <QValidator>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "protocol/records.h"

class QTreeWidgetItem;
class QWidget;
class TSortListView;

enum SurveyColumn : int {
    SURVEY_COL_ICON = 0,
    SURVEY_COL_SSID,
    SURVEY_COL_CHANNEL,
    SURVEY_COL_SIGNAL,
    SURVEY_COL_ENCRYPTION,
    SURVEY_COL_AUTHENTICATION,
    SURVEY_COL_BSSID,
    SURVEY_COL_COUNT
};

// Column widths and alignments, the first sort state, header arrows, icon
// size, read-only rows with grid lines.
void SetupSurveyList(TSortListView* list);

// Cell texts and icons of one network.
QString SurveyEncryptionText(int encryption);
// The survey page names every kind of authentication; the dialog's list
// leaves the enterprise kinds (5, 6, 7) empty.
enum class AuthTexts { All, PreSharedOnly };
QString SurveyAuthenticationText(int authentication, AuthTexts texts);
// Index into FormRes->ImgsType: 0..3 by the device's flag and security.
int SurveyRowIcon(const SurveyEntry& e);
// 4..8 by signal strength in steps of 20 %.
int SurveySignalIcon(int signal);

// SSIDs are up to 32 bytes, whatever the router put in them. A valid UTF-8
// name is shown as it is; any byte that is not part of a valid UTF-8
// sequence, and every control character, is shown as \xNN (a backslash
// before an "x" is doubled), so every name stays readable, two different
// names never look the same, and the text maps back to the same bytes.
QString SsidToText(const std::string& bytes);
// The bytes a shown SSID text stands for: the inverse of SsidToText.
std::string SsidFromText(const QString& text);
// The longest head of text whose UTF-8 form fits maxBytes and that ends at
// the end of a whole character (never inside a character or a cluster).
QString FitSsidText(const QString& text, int maxBytes = 32);

// Keeps an SSID box within 32 bytes: what goes past is cut at the end of
// the last whole character that fits.
class SsidValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// Order of two rows of a survey list for the given sort state: negative
// when item1 comes first.
int SurveyListCompare(const QTreeWidgetItem* item1, const QTreeWidgetItem* item2, int sortColumn, bool increase);

class CSurveyList : public QObject {
    Q_OBJECT
public:
    // refresh is disabled and searchPanel shown while a survey runs.
    CSurveyList(TSortListView* list, QWidget* refresh, QWidget* searchPanel, AuthTexts texts);
    ~CSurveyList() override;

    // Which of the engine's lists fills the rows (default: all networks).
    std::function<bool()> WpsOnly = [] { return false; };
    // Called after a result has been shown (the page enables its buttons).
    std::function<void()> OnResultShown;

    void StartSurvey();
    void ClearSurveyItems();
    // Adds a row per entry, in order, then sorts the whole list once.
    void FillSurveyList(const std::vector<SurveyEntry>& entries);
    void ShowSurveyResult();
    // The engine's notifications: a survey reply or any time-out shows the
    // result, an accepted login starts the survey. Returns nothing: every
    // message goes on to the page's default handling.
    void HandleMessage(const plat::Message& msg);
    // Sorts by the list's current sort state.
    void Sort();
    void SurveyListColumnClick(int column);

    // The selected row's entry (its own copy); false when none is selected.
    bool SelectedEntry(SurveyEntry& out) const;
    // The selected row's SSID as shown; empty when none is selected.
    QString SelectedSSID() const;
    // The entry a row holds (null for a row not made here).
    static const SurveyEntry* EntryOf(const QTreeWidgetItem* item);

    TSortListView* List() const { return list_; }

private:
    TSortListView* list_;
    QWidget* refresh_;
    QWidget* searchPanel_;
    AuthTexts texts_;
};
