#include "pages/frameunplugdevice.h"

#include "app/formres.h"
#include "controls/trifacebtn.h"
#include "ui_frameunplugdevice.h"

TFrameUnplugDevice::TFrameUnplugDevice(QWidget* parent) : TFrameBase(parent), ui(new Ui::TFrameUnplugDevice) {
    ui->setupUi(this);
    ImgBG = ui->ImgBG;
    ImgUnplugDevice = ui->ImgUnplugDevice;
    BtnExit = ui->BtnExit;
    BtnBack = ui->BtnBack;
    BtnNext = ui->BtnNext;
    connect(BtnExit, &QPushButton::clicked, this, &TFrameUnplugDevice::BtnExitClick);
    connect(BtnBack, &QPushButton::clicked, this, &TFrameUnplugDevice::BtnBackClick);
    connect(BtnNext, &QPushButton::clicked, this, &TFrameUnplugDevice::BtnNextClick);
}

TFrameUnplugDevice::~TFrameUnplugDevice() = default;

void TFrameUnplugDevice::InitPage() {
    if (FormRes) {
        ImgBG->setPixmap(QPixmap::fromImage(FormRes->ImgFrameBG));
        ImgUnplugDevice->setPixmap(QPixmap::fromImage(FormRes->ImgUnplugDevice));
        for (TTrifaceBtn* b : {BtnExit, BtnBack, BtnNext}) b->SetFaces(FormRes->ImgBtnN, FormRes->ImgBtnH, FormRes->ImgBtnD);
    }
    TFrameBase::InitPage();
}

void TFrameUnplugDevice::BtnExitClick() { PostPage(PAGE_EXIT); }
void TFrameUnplugDevice::BtnBackClick() { PostPage(PAGE_BACK); }
void TFrameUnplugDevice::BtnNextClick() { PostPage(PAGE_NEXT); }
