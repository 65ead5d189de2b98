/*
 * Spin box whose arrow steps first pass through the optional Stepping hook, which may change or
 * cancel them; stepped is emitted either way.
 */
#include "lumeshell/CropSpinBox.h"

#include <QLineEdit>

namespace lumeshell {

QString CropSpinBox::EditText() const {
    return lineEdit()->text();
}

void CropSpinBox::stepBy(int steps) {
    if (Stepping) steps = Stepping(steps);
    if (steps != 0) QSpinBox::stepBy(steps);
    emit stepped();
}

}  // namespace lumeshell
