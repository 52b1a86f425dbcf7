#pragma once
// The WEP half of the security sub-page on a page of its own: key length,
// key and authentication.
#include <memory>

#include "app/framebase.h"

namespace Ui {
class TFrameWlProfWEP;
}

class TFrameWlProfWEP : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameWlProfWEP(QWidget* parent = nullptr);
    ~TFrameWlProfWEP() override;
    void InitPage() override;
    bool EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) override;
    void PageShown(TFrameBase* fromPage, int direction, plat::LPARAM param) override;

private:
    void BtnNextClick() override;

    std::unique_ptr<Ui::TFrameWlProfWEP> ui;
};
