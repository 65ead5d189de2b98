#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace lumeview {

// What the text editor publishes and the view draws: the text and its font
// and colour.
struct TextSettings {
    QString text;
    QString face;
    int pointSize = 28;
    int weight = 400;  // 400 normal, 700 bold
    bool italic = false;
    QColor colour = Qt::black;

    // "Tahoma" when installed, otherwise the sans-serif face fontconfig
    // picks; either way Qt falls back to other fonts for characters the face
    // lacks, so Chinese text renders in any face.
    static QString DefaultFace();

    // The font as the editor shows it, named by the face's own style name
    // ("Book" for DejaVu Sans): a font dialog opened on it selects that style
    // rather than the face's first one, so OK without changes changes nothing.
    QFont Font() const;
    // Face, size, weight and italic as a font dialog returns them.
    void TakeFont(const QFont& font);
};

}  // namespace lumeview
