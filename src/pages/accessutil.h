#pragma once
// What the device access pages share: their skin and their message boxes.

#include <QString>
#include <initializer_list>

class QLabel;
class QWidget;
class TTrifaceBtn;

// Page background from the skin, and the normal, mouse-over and pressed
// faces for each of the page's buttons.
void SetPageSkin(QLabel* background, std::initializer_list<TTrifaceBtn*> buttons);
// An information box with the product's message caption; the text is
// [Message] key from the settings file, builtin when it has none.
void ShowPageMessage(QWidget* parent, const char* key, const QString& builtin);
