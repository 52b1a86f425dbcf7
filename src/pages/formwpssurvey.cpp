#include "pages/formwpssurvey.h"

#include "app/globalvar.h"
#include "app/threadini.h"
#include "app/uitexts.h"
#include "pages/framewpssitesurvey.h"
#include "pages/pageskin.h"
#include "ui_formwpssurvey.h"
#include "ui_framewpssitesurvey.h"

TFormWPSSurvey* FormWPSSurvey = nullptr;

namespace {
// The dialog's button row: the frame's Refresh button joins Select and Cancel.
constexpr int kButtonRowTop = 220;
}  // namespace

TFormWPSSurvey::TFormWPSSurvey(QWidget* parent, bool wpsOnly)
    : QDialog(parent), ui(std::make_unique<Ui::TFormWPSSurvey>()), wpsOnly_(wpsOnly) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("FormWPSSurvey"));
    setFixedSize(size());
    FrameWPSSiteSurvey1 = ui->FrameWPSSiteSurvey1;
    FrameWPSSiteSurvey1->Tag = wpsOnly ? 0 : 1;
    setWindowTitle(wpsOnly ? QStringLiteral("WPS AP site survey") : QStringLiteral("AP site survey"));

    TTrifaceBtn* refresh = FrameWPSSiteSurvey1->ui->BtnRefresh;
    refresh->move(refresh->x(), kButtonRowTop);
    SetButtonFaces({ui->BtnSelect, ui->BtnCancel});

    IniLock lock(g_Var.Ini);
    ApplyTexts(this, objectName(), lock.reader());
}

TFormWPSSurvey::~TFormWPSSurvey() = default;
