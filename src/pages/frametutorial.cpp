/*
 * Builds both tutorial pages as tutorial picture pages, each with its own picture name and
 * resource image, and then lays out its own designed form through SetupPage.
 */
#include "pages/frametutorial.h"

#include "app/formres.h"
#include "ui_frametutorial.h"
#include "ui_frametutorial2.h"

TFrameTutorial::TFrameTutorial(QWidget* parent)
    : CTutorialPage(parent, "ImgTutorial", &TFormRes::ImgTutorial), ui(std::make_unique<Ui::TFrameTutorial>()) {
    SetupPage(*ui);
}

TFrameTutorial::~TFrameTutorial() = default;

TFrameTutorial2::TFrameTutorial2(QWidget* parent)
    : CTutorialPage(parent, "ImgTutorial2", &TFormRes::ImgTutorial2), ui(std::make_unique<Ui::TFrameTutorial2>()) {
    SetupPage(*ui);
}

TFrameTutorial2::~TFrameTutorial2() = default;
