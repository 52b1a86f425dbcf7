#pragma once
// Tests reach a page's controls by their object names, as the settings file
// and a screen reader do; the pages keep their layouts private.
#include <QObject>
#include <QString>
#include <stdexcept>
#include <string>

// The child of parent named name, of class W. A missing or differently
// typed control ends the test with its name (GoogleTest reports the throw).
template <class W = QWidget>
W* Ctl(const QObject* parent, const char* name) {
    if (W* w = parent->findChild<W*>(QString::fromLatin1(name))) return w;
    throw std::runtime_error(std::string("no control ") + name + " of the expected class");
}
