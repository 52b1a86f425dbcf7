#pragma once
// What every page does when it starts: its background picture and the three
// faces of its buttons come from the skin (FormRes), and its drop-down lists
// hold option texts with their numbers attached.

#include <initializer_list>

#include "app/framebase.h"  // FillOptions

class QLabel;
class TTrifaceBtn;

// The page background FormRes->ImgFrameBG into `image` (nothing without a skin).
void SetPageBackground(QLabel* image);
// FormRes->ImgBtnN / ImgBtnH / ImgBtnD as normal, mouse-over and pressed faces.
void SetButtonFaces(std::initializer_list<TTrifaceBtn*> buttons);
