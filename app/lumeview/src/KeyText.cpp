/*
 * The Add Text editor: a text box, labels that show face, size and style in the chosen colour, and
 * buttons for the font and colour dialogs. Each change lands in m_settings and goes out through
 * SettingsChanged, which passes true when the font changed. Typing is throttled through a timer,
 * so the preview follows at most once per tick. OK and Cancel stop the timer and emit TextAccepted
 * or TextCancelled before the dialog closes.
 */
#include "lumeview/KeyText.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/MessageCatalog.h"
#include "commonqt/Localize.h"

namespace {

constexpr unsigned kCategory = 9;

QLabel* AddLabelRow(QGridLayout* grid, int row, const QString& caption, const char* name, QWidget* parent) {
    grid->addWidget(new QLabel(caption, parent), row, 0);
    auto* value = new QLabel(parent);
    value->setObjectName(QString::fromLatin1(name));
    grid->addWidget(value, row, 1);
    return value;
}

QPushButton* AddButton(QGridLayout* grid, int row, const QString& caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Auto-default off keeps these buttons from becoming the default button when focused, leaving
    // that role to OK.
    button->setAutoDefault(false);
    grid->addWidget(button, row, 2);
    return button;
}

}  // namespace

CKeyText::CKeyText(QWidget* parent, const lumeshot::MessageCatalog& catalog, int refreshInterval)
    : QDialog(parent), m_catalog(catalog) {
    setObjectName(QStringLiteral("keyText"));
    // Captions are given as number;text, and LocalizeWindow runs over the window with category 9
    // only after every captioned widget exists.
    setWindowTitle(QStringLiteral("1800;Add Text"));
    m_settings.face = lumeview::TextSettings::DefaultFace();

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setAttribute(Qt::WA_InputMethodEnabled, true);
    auto* grid = new QGridLayout;
    m_face = AddLabelRow(grid, 0, QStringLiteral("1801;Font:"), "face", this);
    m_size = AddLabelRow(grid, 1, QStringLiteral("1802;Size:"), "size", this);
    m_style = AddLabelRow(grid, 2, QStringLiteral("1803;Style:"), "style", this);
    connect(AddButton(grid, 0, QStringLiteral("1804;Font..."), "fontButton", this), &QPushButton::clicked, this,
            &CKeyText::OnFontButton);
    connect(AddButton(grid, 1, QStringLiteral("1805;Font Color..."), "colourButton", this), &QPushButton::clicked, this,
            &CKeyText::OnColourButton);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QDialogButtonBox(this);
    buttons->setObjectName(QStringLiteral("buttons"));
    auto* ok = buttons->addButton(QStringLiteral("302;OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    auto* cancel = buttons->addButton(QStringLiteral("1806;Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CKeyText::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CKeyText::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    lumeshot::LocalizeWindow(m_catalog, kCategory, this);
    ShowFontLabels();

    connect(m_text, &QPlainTextEdit::textChanged, this, &CKeyText::OnTextEdited);
    connect(&m_timer, &QTimer::timeout, this, &CKeyText::OnRefreshTick);
    // Each tick publishes text typed since the last one, so preview updates come at most once per
    // refreshInterval milliseconds.
    m_timer.start(refreshInterval);
    // The owner takes the starting font (and the empty text) at once.
    QMetaObject::invokeMethod(
        this, [this] { emit SettingsChanged(true); }, Qt::QueuedConnection);
}

QString CKeyText::StyleText(const lumeshot::MessageCatalog& catalog, int weight, bool italic) {
    const auto text = [&catalog](unsigned id) { return QString::fromStdString(catalog.LookupMessage(kCategory, id)); };
    // Weight 400 gives the normal (348) or italic (350) text, and 700 gives bold (349) or bold and
    // italic joined by a space; any other weight gives an empty string.
    if (weight == 400) return italic ? text(350) : text(348);
    if (weight == 700) return italic ? text(349) + QLatin1Char(' ') + text(350) : text(349);
    return {};
}

void CKeyText::SetTextFont(const QFont& font) {
    m_settings.TakeFont(font);
    ShowFontLabels();
    emit SettingsChanged(true);
}

void CKeyText::SetTextColour(const QColor& colour) {
    m_settings.colour = colour;
    ShowFontLabels();
    emit SettingsChanged(false);
}

void CKeyText::ShowFontLabels() {
    m_face->setText(m_settings.face);
    m_size->setText(QString::number(m_settings.pointSize));
    m_style->setText(StyleText(m_catalog, m_settings.weight, m_settings.italic));
    // All three labels are tinted with the text colour as a sample.
    for (QLabel* label : {m_face, m_size, m_style}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, m_settings.colour);
        label->setPalette(palette);
    }
}

void CKeyText::OnTextEdited() {
    QString text = m_text->toPlainText();
    // The edit box's signals are blocked while the clipped text is put back, so this slot is not
    // re-entered; the cursor returns to the end.
    if (text.size() > kMaxTextLength) {
        text.truncate(kMaxTextLength);
        const QSignalBlocker blocker(m_text);
        m_text->setPlainText(text);
        m_text->moveCursor(QTextCursor::End);
    }
    m_settings.text = text;
    // Only marks the text as changed; the next timer tick publishes it.
    m_throttle.MarkChanged();
}

void CKeyText::OnRefreshTick() {
    // Text changes go out with false, because the font is unchanged.
    if (m_throttle.Tick()) emit SettingsChanged(false);
}

std::optional<QFont> CKeyText::AskFont(const QFont& current) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, current, this);
    // Cancel yields nothing, and the font stays.
    return ok ? std::optional<QFont>(chosen) : std::nullopt;
}

void CKeyText::OnFontButton() {
    if (const std::optional<QFont> chosen = AskFont(m_settings.Font())) SetTextFont(*chosen);
}

void CKeyText::OnColourButton() {
    const QColor chosen = QColorDialog::getColor(m_settings.colour, this);
    // A cancelled colour dialog returns an invalid colour, which changes nothing.
    if (chosen.isValid()) SetTextColour(chosen);
}

void CKeyText::accept() {
    // The timer stops first, so no throttled change is published after OK.
    m_timer.stop();
    emit TextAccepted();
    QDialog::accept();
}

void CKeyText::reject() {
    m_timer.stop();
    emit TextCancelled();
    QDialog::reject();
}
