#include "app/uitexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QTreeWidget>
#include <QWidget>

#include "app/threadini.h"

namespace {

// Widgets Qt makes for itself (scroll bars, viewports) carry "qt_" names;
// only the controls a layout names are ours to configure.
bool isDesignedControl(const QObject* o) {
    const QString name = o->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// A page placed on a window owns its controls itself: the window's passes
// reach into it only through a nested layout section.
bool ownsComponents(const QWidget* w) { return w->inherits("TFrameBase"); }

// A window rather than a page or control: its caption is configurable too.
bool isForm(const QWidget* w) { return w->isWindow() && !w->inherits("TFrameBase"); }

// Labels that show a picture are images, not captions: a caption override
// must never replace the picture.
bool isImage(const QLabel* l) {
    return l->objectName().startsWith(QLatin1String("Img")) || !l->pixmap().isNull();
}

void applyCaption(QObject* control, const QString& section, IniReader* reader) {
    const QString name = control->objectName();
    if (auto* label = qobject_cast<QLabel*>(control)) {
        if (!isImage(label)) label->setText(reader->ReadString(section, name, label->text()));
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        // Check boxes, push and image buttons and radio buttons alike.
        button->setText(reader->ReadString(section, name, button->text()));
    } else if (auto* list = qobject_cast<QTreeWidget*>(control)) {
        QTreeWidgetItem* header = list->headerItem();
        for (int i = 0; header && i < list->columnCount(); ++i) {
            const QString key = QStringLiteral("%1_Col%2").arg(name).arg(i);
            header->setText(i, reader->ReadString(section, key, header->text(i)));
        }
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        group->setTitle(AddGroupBoxBlanks(reader->ReadString(section, name, group->title())));
    } else if (auto* action = qobject_cast<QAction*>(control)) {
        action->setText(reader->ReadString(section, name, action->text()));
    }
}

}  // namespace

void ApplyTexts(QWidget* container, const QString& section, IniReader* reader) {
    if (!container || !reader) return;
    if (isForm(container) && isDesignedControl(container))
        container->setWindowTitle(reader->ReadString(section, container->objectName(), container->windowTitle()));
    for (QObject* child : container->children()) {
        if (isDesignedControl(child)) applyCaption(child, section, reader);
    }
}

void ApplyLayout(QWidget* container, const QString& prefix, IniReader* reader) {
    if (!container || !reader) return;
    const QString posSection = prefix + QStringLiteral("_CtrlPos");
    const QString visSection = prefix + QStringLiteral("_Visible");
    for (QObject* child : container->children()) {
        if (!isDesignedControl(child)) continue;
        const QString name = child->objectName();
        if (auto* action = qobject_cast<QAction*>(child)) {
            action->setVisible(reader->ReadBool(visSection, name, action->isVisible()));
            continue;
        }
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow()) continue;
        if (ownsComponents(w)) ApplyLayout(w, prefix + '_' + name, reader);

        const QString pos = reader->ReadString(posSection, name, QString()).trimmed();
        if (!pos.isEmpty()) {
            const std::vector<int> v = ParseIntegerList(pos);
            QRect g = w->geometry();
            if (v.size() >= 1) g.moveLeft(v[0]);
            if (v.size() >= 2) g.moveTop(v[1]);
            if (v.size() >= 3) g.setWidth(v[2]);
            if (v.size() >= 4) g.setHeight(v[3]);
            if (g != w->geometry()) w->setGeometry(g);
        }
        // The design flag, not whether the window happens to be on screen.
        const bool shown = !w->isHidden();
        const bool want = reader->ReadBool(visSection, name, shown);
        if (want != shown) w->setVisible(want);
    }
}

QString AddGroupBoxBlanks(const QString& text) {
    if (text.isEmpty()) return text;
    QString t = text;
    if (!t.startsWith(' ')) t.prepend(' ');
    if (!t.endsWith(' ')) t.append(' ');
    return t;
}

std::vector<int> ParseIntegerList(const QString& text) {
    std::vector<int> out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i <= n && out.size() < 16) {
        // One part: up to the next comma outside quotes.
        QString part;
        bool quoted = false;
        while (i < n) {
            const QChar c = text[i];
            if (c == '"') {
                quoted = !quoted;
            } else if (c == ',' && !quoted) {
                break;
            } else {
                part += c;
            }
            ++i;
        }
        ++i;  // past the comma (or the end)
        bool ok = false;
        const int value = part.trimmed().toInt(&ok, 10);
        if (ok) out.push_back(value);
    }
    return out;
}
