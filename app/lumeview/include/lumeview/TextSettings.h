#pragma once

#include <QColor>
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
};

}  // namespace lumeview
