#pragma once

#include <QDialog>
#include <QFont>
#include <QTimer>
#include <optional>

#include "lumeimaging/RefreshThrottle.h"
#include "lumeview/TextSettings.h"

class QLabel;
class QPlainTextEdit;

namespace lumeshot {
class MessageCatalog;
}

// The modeless "Add Text" editor: the text (at most 1024 characters), its
// font and colour. It publishes its settings and tells its owner through
// signals; text changes reach the owner at most once per refresh interval,
// so a fast typist does not redraw a large picture on every keystroke. The
// input method stays enabled for every font, so Chinese and Japanese users
// type in whatever face they chose.
class CKeyText : public QDialog {
    Q_OBJECT

public:
    static constexpr int kMaxTextLength = 1024;

    // refreshInterval in milliseconds (RefreshThrottle::IntervalFor).
    CKeyText(QWidget* parent, const lumeshot::MessageCatalog& catalog, int refreshInterval);

    const lumeview::TextSettings& Settings() const { return m_settings; }
    // Takes face, size, weight and italic from font, as the font dialog does.
    void SetTextFont(const QFont& font);
    void SetTextColour(const QColor& colour);

    // The style label's text for a weight and italic flag.
    static QString StyleText(const lumeshot::MessageCatalog& catalog, int weight, bool italic);

    void accept() override;
    void reject() override;

signals:
    // The settings changed; fontChanged when face, size or style did.
    void SettingsChanged(bool fontChanged);
    void TextAccepted();
    void TextCancelled();

protected:
    // The font dialog opened on current; nothing when it was cancelled. Tests answer it in its place.
    virtual std::optional<QFont> AskFont(const QFont& current);

private:
    void OnTextEdited();
    void OnFontButton();
    void OnColourButton();
    void OnRefreshTick();
    void ShowFontLabels();

    const lumeshot::MessageCatalog& m_catalog;
    lumeview::TextSettings m_settings;
    QPlainTextEdit* m_text;
    QLabel* m_face;
    QLabel* m_size;
    QLabel* m_style;
    QTimer m_timer;
    lumeimaging::RefreshThrottle m_throttle;
};
