#pragma once
// The two tutorial pages: a picture each with Exit, Back and Next. Two
// classes, so each page has its own section in the settings file.

#include <memory>

#include "pages/picturepage.h"

namespace Ui {
class TFrameTutorial;
class TFrameTutorial2;
}  // namespace Ui

class TFrameTutorial : public CTutorialPage {
    Q_OBJECT
public:
    explicit TFrameTutorial(QWidget* parent = nullptr);
    ~TFrameTutorial() override;

private:
    std::unique_ptr<Ui::TFrameTutorial> ui;
};

class TFrameTutorial2 : public CTutorialPage {
    Q_OBJECT
public:
    explicit TFrameTutorial2(QWidget* parent = nullptr);
    ~TFrameTutorial2() override;

private:
    std::unique_ptr<Ui::TFrameTutorial2> ui;
};
