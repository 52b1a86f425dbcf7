#pragma once
// The caption and layout passes over a window or page, driven by the
// settings file. Both take a reader that the caller has locked (IniLock);
// a null reader leaves every control as it is.

#include <QString>
#include <QStringList>
#include <vector>

class QWidget;
class IniReader;

// Captions of the container (when it is a window) and of every control it
// owns directly, in ownership order, from section `section`.
void ApplyTexts(QWidget* container, const QString& section, IniReader* reader);
// Positions and visibility from "<prefix>_CtrlPos" and "<prefix>_Visible";
// a page placed on the window is visited with "<prefix>_<page name>".
void ApplyLayout(QWidget* container, const QString& prefix, IniReader* reader);

// " text " for a non-empty group box caption.
QString AddGroupBoxBlanks(const QString& text);
// Up to 16 integers of a comma-separated list; parts that are not integers
// are skipped; quoted parts allowed.
std::vector<int> ParseIntegerList(const QString& text);
