#pragma once
// TCenterEdit: a one-line edit box whose text is centred.

#include <QLineEdit>

class TCenterEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TCenterEdit(QWidget* parent = nullptr);
};
