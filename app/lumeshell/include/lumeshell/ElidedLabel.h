#pragma once

#include <QLabel>
#include <QString>

namespace lumeshell {

// A label for a file name: the whole name when it fits, else the name with
// its middle left out, so that its start and its extension stay in view. It
// asks for no width of its own, so a long name never widens the panel; the
// text is elided again whenever the label is resized.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

    void SetFullText(const QString& text);
    const QString& FullText() const { return m_fullText; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Elide();

    QString m_fullText;
};

}  // namespace lumeshell
