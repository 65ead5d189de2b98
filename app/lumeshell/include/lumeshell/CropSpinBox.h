#pragma once

#include <QSpinBox>
#include <functional>

namespace lumeshell {

// A crop field with its spin buttons. Before each step the panel may change
// the step (the aspect rule) or refuse it: Stepping gets the step asked for
// and gives the step to take; stepped() follows the step taken.
class CropSpinBox : public QSpinBox {
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;
    std::function<int(int)> Stepping;
    // The text typed into the edit part, as the user sees it.
    QString EditText() const;

    void stepBy(int steps) override;

signals:
    void stepped();
};

}  // namespace lumeshell
