#pragma once

#include <QPointer>
#include <QWidget>

#include "common/MessageBoxService.h"

namespace lumeshot {

// Shows library message boxes with QMessageBox over a parent window.
class QtMessageBoxService : public MessageBoxService {
public:
    explicit QtMessageBoxService(QWidget* parent = nullptr) : m_parent(parent) {}
    int Show(const std::string& text, const std::string& caption, unsigned type) override;

private:
    QPointer<QWidget> m_parent;
};

}  // namespace lumeshot
