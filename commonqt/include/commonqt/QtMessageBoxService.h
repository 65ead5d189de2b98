#pragma once

#include <QPointer>
#include <QWidget>

#include "common/MessageBoxService.h"

namespace lumeshot {

// Shows library message boxes with QMessageBox over a parent window.
class QtMessageBoxService : public MessageBoxService {
public:
    explicit QtMessageBoxService(QWidget* parent = nullptr) : parent_(parent) {}
    int Show(const std::string& text, const std::string& caption, unsigned type) override;

private:
    QPointer<QWidget> parent_;
};

}  // namespace lumeshot
