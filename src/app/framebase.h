#pragma once
// The page base: every wizard page derives from it. A page never shows
// another page; its Exit, Next and Back buttons post UM_PAGE to the
// application's main window, and the wizard window switches pages through
// the six virtual operations below.
//
// A page's constructor calls SetupPage(*ui): the layout is built and the
// buttons named BtnExit, BtnBack and BtnNext are wired to the three click
// handlers, whose defaults post Exit, Back and Next. InitPage gives the page
// its skin (ImgBG the page background, every TTrifaceBtn the standard
// faces) and its texts from the settings file. A page overrides only what
// does more; see docs/CODING_GUIDELINES.md for the skeleton.

#include <QString>
#include <QWidget>
#include <initializer_list>
#include <utility>

#include "app/wizardvalues.h"
#include "platform/platform.h"

class QComboBox;

// Window messages of the application (the platform's user range).
inline constexpr uint32_t UM_PAGE = 32868;
inline constexpr plat::WPARAM PAGE_EXIT = 1;
inline constexpr plat::WPARAM PAGE_NEXT = 2;
inline constexpr plat::WPARAM PAGE_BACK = 3;

class TFrameBase : public QWidget, public plat::MessageTarget {
    Q_OBJECT
public:
    explicit TFrameBase(QWidget* parent = nullptr);
    ~TFrameBase() override;

    // The page from which this one was last entered going forward.
    TFrameBase* PrevPage = nullptr;

    // direction: DIR_FORWARD or DIR_BACK.
    virtual void InitPage();
    virtual void FinalizePage();
    virtual bool EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param);
    virtual void PageShown(TFrameBase* fromPage, int direction, plat::LPARAM param);
    virtual bool LeavePage(TFrameBase* toPage, int direction, plat::LPARAM param);
    virtual void PageHidden(TFrameBase* toPage, int direction, plat::LPARAM param);

    // The page's class name ("TFrameDevList"): its section in the settings file.
    QString pageClassName() const;

    // Gives the keyboard focus to the first control of the page that takes
    // Tab; of a group of radio buttons, to the one that is checked. The
    // wizard window calls it when the page is shown; PageShown may focus
    // something else.
    void FocusFirstControl();

protected:
    // Builds the page from its layout and wires its Exit, Back and Next buttons.
    // Every page gets the one look (group boxes, the button strip) here.
    template <class Ui>
    void SetupPage(Ui& ui) {
        ui.setupUi(this);
        ConnectPageButtons();
        ApplyPageLook();
    }

    // Clicks of BtnExit, BtnBack, BtnNext; by default they post UM_PAGE.
    virtual void BtnExitClick();
    virtual void BtnBackClick();
    virtual void BtnNextClick();

    // Posts UM_PAGE with PAGE_EXIT / PAGE_NEXT / PAGE_BACK to the main window.
    void PostPage(plat::WPARAM request) const;

    // ImgBG gets the page background and every bitmap button of this page
    // (not of a page inside it) the standard normal, mouse-over and pressed
    // faces. Nothing without a skin. InitPage calls it.
    void ApplySkin();

    // Names every edit box, list and text box of this page for screen
    // readers after its label (see pagelook.h). InitPage calls it once the
    // texts are in.
    void NameInputControls();

    // The child widget of this page (not of a page inside it) named name.
    template <class W>
    W* PageChild(const char* name) const {
        return qobject_cast<W*>(OwnChild(name));
    }

private:
    void ConnectPageButtons();
    void ApplyPageLook();
    QWidget* OwnChild(const char* name) const;
    bool OwnsWidget(const QWidget* w) const;

    bool lookApplied_ = false;
};

// The skin of owner: ImgBG gets the page background and every bitmap button
// of owner (not of a page inside it) the standard normal, mouse-over and
// pressed faces. Nothing without a skin. A page's InitPage calls it for the
// page; a dialog that holds a page calls it for its own buttons.
void ApplyPageSkin(QWidget* owner);

// Empties the list, then adds each text with its number as item data.
void FillOptions(QComboBox* combo, std::initializer_list<std::pair<QString, int>> items);
