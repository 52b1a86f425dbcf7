/*
 * Qt-backed Dialogs and Shell for the real back end, handed out by the two factory functions at
 * the end. RealDialogs turns the MB_ and ID codes into QMessageBox icons, buttons and results. It
 * also wraps QFileDialog for saving and QPrintDialog for printing, giving the draw callback a
 * PainterCanvas on the chosen printer. RealShell opens files, folders and URLs through
 * QDesktopServices and asks xdg-mime for default applications. It keeps each program it starts in
 * a map by process id until isRunning sees it end.
 */
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QUrl>
#include <map>

#include "platform/real/realbackend.h"
#include "platform/ui.h"

namespace plat {

namespace {

class RealDialogs : public Dialogs {
public:
    int messageBox(QWidget* parent, const QString& text, const QString& caption, unsigned flags) override {
        QMessageBox box(parent);
        box.setWindowTitle(caption);
        box.setText(text);
        // The high nibble picks the icon and the low nibble the button set; unknown values give no
        // icon, or a single OK button.
        switch (flags & 0xF0) {
            case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
            case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
            case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
            default: box.setIcon(QMessageBox::NoIcon); break;
        }
        switch (flags & 0x0F) {
            case MB_YESNO:
                box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
                box.setDefaultButton(QMessageBox::Yes);
                break;
            case MB_OKCANCEL:
                box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
                box.setDefaultButton(QMessageBox::Ok);
                break;
            default: box.setStandardButtons(QMessageBox::Ok); break;
        }
        switch (box.exec()) {
            case QMessageBox::Yes: return IDYES;
            case QMessageBox::No: return IDNO;
            case QMessageBox::Cancel: return IDCANCEL;
            // Ok and any other result become IDOK, except in a Yes/No box, where an unmatched
            // result counts as IDNO.
            default: return (flags & 0x0F) == MB_YESNO ? IDNO : IDOK;
        }
    }

    QString getSaveFileName(QWidget* parent, const QString& caption, const QString& suggestedName,
                            const QString& filter, const QString& defaultSuffix) override {
        QFileDialog dlg(parent, caption, suggestedName, filter);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        dlg.setDefaultSuffix(defaultSuffix);
        // The caller asks about an existing file itself.
        dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
        // A cancelled dialog, or one with nothing selected, yields an empty string.
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
        return dlg.selectedFiles().constFirst();
    }

    bool print(QWidget* parent, const QString& documentTitle,
               const std::function<void(PrintCanvas&)>& draw) override {
        // Without a printer the dialog still offers printing to a PDF file.
        QPrinter printer;
        printer.setDocName(documentTitle);
        QPrintDialog dlg(&printer, parent);
        if (dlg.exec() != QDialog::Accepted) return false;
        QPainter painter;
        // If the printer cannot be opened, draw is never called.
        if (!painter.begin(&printer)) return false;
        PainterCanvas canvas(painter);
        draw(canvas);
        // end() reports whether the job could be finished.
        return painter.end();
    }

private:
    // Text placed by its top-left corner, tabs expanded, in the printer's
    // device units.
    class PainterCanvas : public PrintCanvas {
    public:
        explicit PainterCanvas(QPainter& p) : p_(p) {}
        void setFontSize(int points) override {
            QFont f = p_.font();
            f.setPointSize(points);
            p_.setFont(f);
        }
        void textOut(int x, int y, const QString& text) override {
            // The rectangle runs from x to the printer's full width and is one line high;
            // TextDontClip keeps longer text from being cut at its edge.
            p_.drawText(QRect(x, y, p_.device()->width(), textHeight(text)),
                        Qt::TextSingleLine | Qt::TextExpandTabs | Qt::TextDontClip, text);
        }
        // The height is the current font's line height, whatever the text.
        int textHeight(const QString&) override { return p_.fontMetrics().height(); }

    private:
        QPainter& p_;
    };
};

class RealShell : public Shell {
public:
    bool open(const QString& target) override {
        // A relative name that exists is a file of the current folder, as
        // the Windows shell takes it; anything else a URL ("www.x.com/reg").
        QUrl url = QUrl::fromUserInput(target, QDir::currentPath(), QUrl::AssumeLocalFile);
        if (!QFileInfo::exists(QDir::current().absoluteFilePath(target)) && !QDir::isAbsolutePath(target))
            url = QUrl::fromUserInput(target);
        return QDesktopServices::openUrl(url);
    }
    bool explore(const QString& folder) override {
        // Relative folders are taken from the current folder.
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(folder).absoluteFilePath()));
    }
    QString associatedApplication(const QString& file) override {
        // The desktop's default application for the file's MIME type.
        const QString mime = QMimeDatabase().mimeTypeForFile(file).name();
        QProcess p;
        p.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mime});
        // Waits up to three seconds; a timeout, a start failure or a non-zero exit all give an
        // empty string, meaning no association.
        if (!p.waitForFinished(3000) || p.exitCode() != 0) return {};
        return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    }
    qint64 startProgram(const QString& program, const QStringList& args) override {
        // The QProcess stays alive in running_ so its state can be queried later; if it fails to
        // start within five seconds it is deleted and 0 is returned.
        auto* proc = new QProcess;
        proc->start(program, args);
        if (!proc->waitForStarted(5000)) {
            delete proc;
            return 0;
        }
        const qint64 id = proc->processId();
        running_[id] = proc;
        return id;
    }
    bool isRunning(qint64 id) override {
        auto it = running_.find(id);
        if (it == running_.end()) return false;
        if (it->second->state() != QProcess::NotRunning) return true;
        // A finished process is released with deleteLater and forgotten, so later calls with the
        // same id return false.
        it->second->deleteLater();
        running_.erase(it);
        return false;
    }

private:
    std::map<qint64, QProcess*> running_;
};

}  // namespace

std::unique_ptr<Dialogs> CreateRealDialogs() { return std::make_unique<RealDialogs>(); }
std::unique_ptr<Shell> CreateRealShell() { return std::make_unique<RealShell>(); }

}  // namespace plat
