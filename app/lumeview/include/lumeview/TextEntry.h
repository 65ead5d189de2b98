#pragma once

#include <QObject>
#include <QPointer>

#include "lumeview/KeyText.h"
#include "lumeview/TextSettings.h"

class QWidget;

namespace lumecast {
class PictureDocument;
}

namespace lumeview {

class CropTool;
class PictureWidget;

// Add Text: the editor over the view, a preview of its text in the crop
// region's box while it is typed, and the text drawn into the picture on OK.
class TextEntry : public QObject {
    Q_OBJECT
public:
    // view is where the editor opens, over its bottom-left corner.
    TextEntry(lumecast::PictureDocument& doc, CropTool& crop, PictureWidget& picture, QWidget* view);

    void BeginTextOverlay();
    // The editor published new settings; fontChanged when face, size or style did.
    void OnTextSettingsChanged(bool fontChanged);
    void CommitTextOverlay();
    void CancelTextOverlay();
    // The preview over the picture, in the region's box; the picture itself
    // takes the text only on OK.
    void DrawTextOverlay();

    const TextSettings& Settings() const { return m_textSettings; }
    CKeyText* Editor() const { return m_keyText; }

signals:
    // The text went into the picture; error is the kit code of writing its working copy.
    void pictureEdited(int error);

private:
    void RemoveTextBox();

    lumecast::PictureDocument& m_doc;
    CropTool& m_crop;
    PictureWidget& m_picture;
    QWidget* m_view;
    TextSettings m_textSettings;
    QPointer<CKeyText> m_keyText;
};

}  // namespace lumeview
