#pragma once
// What the device access pages share: their message boxes.

#include <QString>

class QWidget;

// An information box with the product's message caption; the text is
// [Message] key from the settings file, builtin when it has none.
void ShowPageMessage(QWidget* parent, const char* key, const QString& builtin);
