#include "app/docopen.h"

#include <QFileInfo>
#include <QString>

#include "app/globalvar.h"
#include "host/debug.h"
#include "platform/ui.h"

namespace {

void reportNotOpened(QWidget* parent, const QString& target) {
    const QString text =
        g_Var.MessageText("ER_OPEN_DOC", QStringLiteral("Unable to open the following document or web page:"));
    plat::MessageBox(parent, text + QStringLiteral("\n\n") + target, g_Var.MsgTitle,
                     plat::MB_OK | plat::MB_ICONINFORMATION);
}

}  // namespace

bool OpenNamedDocument(QWidget* parent, const QString& name, OpenVerb verb) {
    if (name.isEmpty()) return false;
    const QString target = g_Var.ProgramFile(name);
    // A missing file, or one no program of the desktop opens, is caught
    // here: the desktop would start its opener anyway, and that would fail
    // where nobody sees it.
    plat::Shell& shell = plat::ShellService();
    const QFileInfo file(target);
    bool ok = true;
    if (file.isAbsolute()) ok = file.isDir() || (file.isFile() && !shell.associatedApplication(target).isEmpty());
    if (ok) ok = verb == OpenVerb::Explore ? shell.explore(target) : shell.open(target);
    if (!ok) {
        DebugPrint("OpenNamedDocument: cannot open %s", qPrintable(target));
        reportNotOpened(parent, target);
    }
    return ok;
}
