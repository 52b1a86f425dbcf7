#pragma once
// Small helpers for windows and their controls that several pages share.

#include <cstdint>

class QComboBox;
class QTreeWidget;
class QWidget;

// Selects the first item whose attached number (its item data) is value;
// false, and the selection left alone, when no item carries it.
bool SelectComboByValue(QComboBox* combo, int32_t value);
// Height in pixels of a list view's column header (0 when it has none).
int ListViewHeaderHeight(QTreeWidget* list);
// Gives the edit the keyboard focus when its window is shown and the edit
// can take it; does nothing otherwise.
void FocusEdit(QWidget* edit);
// Lets the user move a borderless window by dragging `handle` (its
// background picture) with the left mouse button.
void EnableWindowDrag(QWidget* handle);
// Places a top-level window in the middle of the screen it is on.
void CenterOnScreen(QWidget* window);
