#pragma once
// The closing page: the wizard is done. Exit and Back (Next only when the
// settings file makes it visible).

#include <memory>

#include "app/framebase.h"

namespace Ui {
class TFrameSuccess;
}

class TFrameSuccess : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameSuccess(QWidget* parent = nullptr);
    ~TFrameSuccess() override;

private:
    std::unique_ptr<Ui::TFrameSuccess> ui;
};
