/*
 * Wraps the site survey frame in a dialog that pages open with ShowCentered. ShowCentered runs the
 * dialog's own event loop until done ends it, returning 1 after Select or 2 after Cancel, Escape
 * or closing the window. It returns 0 when the dialog never became visible. Each show the program
 * requests initialises the frame and starts a survey, and messages meant for the survey are posted
 * on to the frame.
 */
#include "pages/formwpssurvey.h"

#include "app/globalvar.h"
#include "app/threadini.h"
#include "app/uitexts.h"
#include <QShowEvent>

#include "app/winutil.h"
#include "pages/framewpssitesurvey.h"
#include "ui_formwpssurvey.h"
#include "ui_framewpssitesurvey.h"

TFormWPSSurvey* FormWPSSurvey = nullptr;

namespace {
// The dialog's button row: the frame's Refresh button joins Select and Cancel.
constexpr int kButtonRowTop = 220;
// These are the results that ShowCentered returns; 0 is left for a dialog that was never shown.
constexpr int kSelected = 1;
constexpr int kCancelled = 2;
}  // namespace

TFormWPSSurvey::TFormWPSSurvey(QWidget* parent, bool wpsOnly)
    : QDialog(parent), ui(std::make_unique<Ui::TFormWPSSurvey>()), wpsOnly_(wpsOnly) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("FormWPSSurvey"));
    // Holds the size laid out in the form, so the dialog cannot be resized.
    setFixedSize(size());
    FrameWPSSiteSurvey1 = ui->FrameWPSSiteSurvey1;
    // Tag 0 goes with the WPS-only survey and 1 with the general one, matching the two titles
    // below.
    FrameWPSSiteSurvey1->Tag = wpsOnly ? 0 : 1;
    setWindowTitle(wpsOnly ? QStringLiteral("WPS AP site survey") : QStringLiteral("AP site survey"));

    TTrifaceBtn* refresh = FrameWPSSiteSurvey1->ui->BtnRefresh;
    refresh->move(refresh->x(), kButtonRowTop);
    ApplyPageSkin(this);  // Select and Cancel; the list frame skins its Refresh
    connect(ui->BtnSelect, &QPushButton::clicked, this, &TFormWPSSurvey::BtnSelectClick);
    connect(ui->BtnCancel, &QPushButton::clicked, this, &TFormWPSSurvey::BtnCancelClick);

    IniLock lock(g_Var.Ini);
    ApplyTexts(this, objectName(), lock.reader());
}

TFormWPSSurvey::~TFormWPSSurvey() = default;

int TFormWPSSurvey::ShowCentered(QWidget* page) {
    QWidget* host = page ? page->window() : nullptr;
    // Centres the dialog over the page's top-level window, unless that window is this dialog
    // itself; otherwise it centres it on the screen.
    if (host && host != this) {
        const QRect h = host->frameGeometry();
        move(h.left() + (h.width() - width()) / 2, h.top() + (h.height() - height()) / 2);
    } else {
        CenterOnScreen(this);
    }
    setWindowModality(Qt::ApplicationModal);
    // Clears the result of an earlier showing, so a dialog whose loop never runs reports 0.
    setResult(0);
    show();
    if (!isVisible()) return 0;
    raise();
    activateWindow();
    // Blocks here, still dispatching events, until done exits the loop with the result.
    const int result = loop_.exec();
    hide();
    return result;
}

void TFormWPSSurvey::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, as on a restore; only a show that the program
    // requests starts a fresh survey.
    if (!event->spontaneous()) FormShow();
}

void TFormWPSSurvey::FormShow() {
    FrameWPSSiteSurvey1->InitPage();
    FrameWPSSiteSurvey1->BtnRefreshClick();
}

void TFormWPSSurvey::ForwardMessage(const plat::Message& msg) {
    plat::PostMessage(FrameWPSSiteSurvey1, msg.id, msg.wParam, msg.lParam);
}

QString TFormWPSSurvey::SelectedSSID() const { return FrameWPSSiteSurvey1->SelectedSSID(); }

bool TFormWPSSurvey::SelectedEntry(SurveyEntry& entry) const { return FrameWPSSiteSurvey1->SelectedEntry(entry); }

void TFormWPSSurvey::BtnSelectClick() {
    FrameWPSSiteSurvey1->FinalizePage();
    done(kSelected);
}

void TFormWPSSurvey::BtnCancelClick() {
    FrameWPSSiteSurvey1->InitPage();
    done(kCancelled);
}

// Escape and the window's close button are Cancel.
void TFormWPSSurvey::reject() { BtnCancelClick(); }

void TFormWPSSurvey::done(int result) {
    setResult(result);
    // The loop is exited only while it runs, so done called outside ShowCentered just stores the
    // result and hides the dialog.
    if (loop_.running()) loop_.exit(result);
    hide();
}
