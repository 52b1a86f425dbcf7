#pragma once
// The user-facing services the pages need that are not plain widgets:
// message boxes, file and print dialogs, and the desktop shell. They all go
// through one facade so that simulated runs can state the answers they
// expect and see every box that was shown.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace plat {

// Message box flags and answers, with the values the product's texts and
// tests use.
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNO = 0x4,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// The page of a print job, in the printer's device units: text is placed
// by its top-left corner.
class PrintCanvas {
public:
    virtual ~PrintCanvas() = default;
    virtual void setFontSize(int points) = 0;
    // One line of text at (x, y); a tab in it is expanded, not drawn.
    virtual void textOut(int x, int y, const QString& text) = 0;
    // Height of that text's line in the current font.
    virtual int textHeight(const QString& text) = 0;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Modal message box; returns IDOK, IDCANCEL, IDYES or IDNO.
    virtual int messageBox(QWidget* parent, const QString& text, const QString& caption,
                           unsigned flags) = 0;
    // Save dialog; empty result when cancelled. A name typed without an
    // extension gets defaultSuffix. The dialog itself never asks about an
    // existing file: the caller does, so that the question is its own.
    virtual QString getSaveFileName(QWidget* parent, const QString& caption, const QString& suggestedName,
                                    const QString& filter, const QString& defaultSuffix = QString()) = 0;
    // Print dialog; when confirmed, one document on the chosen printer drawn
    // by draw. False when cancelled or when the document could not be made.
    virtual bool print(QWidget* parent, const QString& documentTitle,
                       const std::function<void(PrintCanvas&)>& draw) = 0;
};

// What the desktop shell does for the product: documents, folders, web
// pages, installers.
class Shell {
public:
    virtual ~Shell() = default;
    // Opens a document or URL with its default application ("open").
    virtual bool open(const QString& target) = 0;
    // Opens a folder in the file manager ("explore").
    virtual bool explore(const QString& folder) = 0;
    // Which application opens this file? Empty when none is associated.
    virtual QString associatedApplication(const QString& file) = 0;
    // Starts a program; returns an id for isRunning, or 0 on failure.
    virtual qint64 startProgram(const QString& program, const QStringList& args) = 0;
    virtual bool isRunning(qint64 id) = 0;
};

Dialogs& DialogService();
Shell& ShellService();

inline int MessageBox(QWidget* parent, const QString& text, const QString& caption, unsigned flags) {
    return DialogService().messageBox(parent, text, caption, flags);
}

}  // namespace plat
