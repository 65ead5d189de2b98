/*
 * Label that keeps a full text and shows it shortened in the middle to fit its current width,
 * eliding again when the text is set or the label resized. Its size hints ask only for room for
 * "M…M", so a long name never widens its layout.
 */
#include "lumeshell/ElidedLabel.h"

#include <QFontMetrics>
#include <QResizeEvent>

namespace lumeshell {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    SetFullText(text);
}

void ElidedLabel::SetFullText(const QString& text) {
    m_fullText = text;
    Elide();
}

QSize ElidedLabel::sizeHint() const {
    return minimumSizeHint();
}

QSize ElidedLabel::minimumSizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance(QStringLiteral("M…M")), QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Elide();
}

void ElidedLabel::Elide() {
    setText(fontMetrics().elidedText(m_fullText, Qt::ElideMiddle, contentsRect().width()));
}

}  // namespace lumeshell
