/*
 * Implements a self-painted key widget whose caption is stored in ConfigStore under a per-key
 * name. open() loads the caption once the owner is connected. layoutCaption() then prepares the
 * font, the elided text and the tooltip, and paintEvent() draws from that cached state. Mouse,
 * keyboard and click() all funnel into press() and release(), which repaint and emit mousedown1,
 * action and mouseup1. The lit state and the caption changes are reported to assistive technology.
 */
#include "widgets/zrkey.h"

#include "settings/configstore.h"
#include "widgets/zrkeyaccessible.h"

#include <QAccessible>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>

using namespace Qt::StringLiterals;

// For example, a name "memo" with index 3 stores under "memo3", and the default index gives
// "memo-1".
ZrKey::ZrKey(ConfigStore &config, const QString &controlName, int index, QWidget *parent)
    : QWidget(parent), m_config(config), m_settingsKey(controlName + QString::number(index))
{
    ZrKeyAccessible::registerFactory();
    setObjectName(controlName + QString::number(index));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Opening takes the caption's size from the height, so the key has its own before.
    resize(width(), fittingHeight());
}

int ZrKey::fittingHeight() const
{
    const int textPixels = QFontInfo(font()).pixelSize();
    // The integer form of 7/3 rounds up. A 12 px font gives (84+2)/3 = 28. A 9 px font gives 21,
    // which is raised to 22.
    return std::max(smallestHeight, (textPixels * 7 + 2) / 3);
}

QSize ZrKey::sizeHint() const
{
    const QFontMetrics metrics(m_captionFont);
    // The width is at least the height, so a short caption gives a square key. Otherwise it is the
    // caption width plus 8 px each side.
    return {std::max(fittingHeight(), metrics.horizontalAdvance(m_caption) + 2 * captionMargin),
            fittingHeight()};
}

QSize ZrKey::minimumSizeHint() const
{
    // A short caption always shows whole; a long name is elided rather than widening its
    // window without end.
    const QSize hint = sizeHint();
    // A key 28 px high may shrink to no less than 112 px, beyond which the caption is elided.
    return {std::min(hint.width(), 4 * hint.height()), hint.height()};
}

void ZrKey::open()
{
    // A height of 28 gives a 12 px caption. setheight() uses 4/7 instead.
    m_textsize = height() * 3 / 7;
    m_caption = m_config.getstring(m_settingsKey);
    layoutCaption();
    updateGeometry();
    // open1 follows the loaded caption, so handlers see it.
    emit open1();
}

void ZrKey::setcaption(const QString &text)
{
    // A change only in letter case is neither stored nor shown.
    if (text.compare(m_caption, Qt::CaseInsensitive) == 0)
        return;
    // The settings are written before the caption is shown.
    m_config.putstring(m_settingsKey, text);
    assignCaption(text);
}

void ZrKey::assignCaption(const QString &text)
{
    m_caption = text;
    layoutCaption();
    updateGeometry();
    // NameChanged makes screen readers read the new caption.
    QAccessibleEvent nameChanged(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChanged);
}

void ZrKey::setlit(bool lit)
{
    if (lit == m_lit)
        return;
    m_lit = lit;
    QAccessible::State checked;
    checked.checked = true;
    // The lit state is reported as a change of the checked state.
    QAccessibleStateChangeEvent litChanged(this, checked);
    QAccessible::updateAccessibility(&litChanged);
    update();
}

void ZrKey::setcolor(const QString &colorName)
{
    // Only "red" and "lime" change the colour, in any letter case. Other names keep it but still
    // repaint.
    if (colorName.compare(u"red"_s, Qt::CaseInsensitive) == 0)
        m_litcolor = QColor(0xFF, 0x00, 0x00);
    else if (colorName.compare(u"lime"_s, Qt::CaseInsensitive) == 0)
        m_litcolor = QColor(0x00, 0xFF, 0x00);
    update();
}

void ZrKey::setLitColor(const QColor &color)
{
    m_litcolor = color;
    update();
}

void ZrKey::setOffColor(const QColor &color)
{
    m_offcolor = color;
    update();
}

void ZrKey::setheight(int height)
{
    setFixedHeight(height);
    // A height of 28 gives a 16 px caption.
    settextsize(height * 4 / 7);
}

void ZrKey::settagnum(int number)
{
    m_tag = number;
    // The number becomes the caption through setcaption(), so it is stored in the settings too.
    setcaption(QString::number(number));
}

void ZrKey::settextsize(int size)
{
    m_textsize = size;
    layoutCaption();
    updateGeometry();
}

void ZrKey::setHelpTag(const QString &helpTag)
{
    m_helpTag = helpTag;
    // The tooltip depends on the help tag, so it is rebuilt.
    layoutCaption();
}

void ZrKey::layoutCaption()
{
    m_captionFont = QFont(QString::fromLatin1(textfont));
    // The size follows the key's height in pixels: in points it would outgrow the key
    // wherever a point is more than a pixel.
    m_captionFont.setPixelSize(std::max(1, m_textsize));
    const QFontMetrics metrics(m_captionFont);
    // The caption may use the width less 4 px at each side. A 60 px key leaves 52 px, and 0 when
    // the key is narrower than 8 px.
    const int room = std::max(0, width() - 2 * captionInset);
    m_shownCaption = metrics.elidedText(m_caption, Qt::ElideRight, room);
    m_captionWidth = metrics.horizontalAdvance(m_shownCaption);
    // Comparing texts tells whether elidedText() shortened the caption.
    const bool elided = m_shownCaption != m_caption;
    // A tip renders text that looks like markup; a caption from the settings is shown as
    // it stands.
    setToolTip(elided ? Qt::convertFromPlainText(
                            m_helpTag.isEmpty() ? m_caption : m_caption + u'\n' + m_helpTag,
                            Qt::WhiteSpaceNormal)
                      : m_helpTag);
    update();
}

void ZrKey::Togkey()
{
    // Unlike setlit(), toggling sends no accessibility event.
    m_lit = !m_lit;
    update();
}

void ZrKey::Togglelit()
{
    Togkey();
}

void ZrKey::click()
{
    // One press and one release at the centre give a single action and mouseup1, as a mouse click
    // does.
    press(false);
    release(rect().center());
}

QPoint ZrKey::captionOrigin(int width, int height, int textWidth, int textSize)
{
    // The caption is centred across the key, and its baseline is raised by an eighth of the
    // height. Width 60, height 28, text width 30, size 12 give (15, 20 - 3) = (15, 17).
    const int x = int((width - textWidth) / 2.0);
    const int y = int((height + textSize) / 2.0) - height / 8;
    return {x, y};
}

void ZrKey::redraw(QPainter &painter) const
{
    const int w = width();
    const int h = height();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The fill sits 2 px inside the edge, leaving room for the ring.
    painter.setBrush(m_lit ? m_litcolor : m_offcolor);
    // Corner arcs 8 pixels wide and high are radii of 4.
    painter.drawRoundedRect(QRectF(2, 2, w - 4, h - 4), 4, 4);

    if (!m_shownCaption.isEmpty()) {
        painter.setFont(m_captionFont);
        painter.setPen(m_lit ? m_textLitColor : m_textOffColor);
        painter.drawText(captionOrigin(w, h, m_captionWidth, m_textsize), m_shownCaption);
    }
    // The ring is drawn last, over the fill and the caption.
    drawring(painter);
}

void ZrKey::drawring(QPainter &painter) const
{
    painter.setBrush(Qt::NoBrush);
    // The ring is white while pressed and blue otherwise.
    painter.setPen(m_kdown ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x49, 0x83, 0xB1));
    // Half-pixel offsets put the 1 px pen on pixel centres, so the antialiased ring stays sharp.
    painter.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), 4, 4);
}

void ZrKey::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    redraw(painter);
    // The focus mark is drawn only while the key has focus.
    if (hasFocus())
        drawFocusMark(painter);
}

void ZrKey::drawFocusMark(QPainter &painter) const
{
    // In the caption's colour, which stands out on the key lit or unlit.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(m_lit ? m_textLitColor : m_textOffColor, 1, Qt::DotLine));
    // It is inset 4.5 px, inside the filled area, so it never overlaps the ring.
    painter.drawRoundedRect(QRectF(4.5, 4.5, width() - 9, height() - 9), 3, 3);
}

void ZrKey::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Elision depends on the width, so a resize lays out the caption again.
    layoutCaption();
}

void ZrKey::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // fittingHeight() follows the widget font, so the size hints change. The caption font does not
    // depend on the widget font, so it needs no new layout.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}

void ZrKey::mousePressEvent(QMouseEvent *event)
{
    // Every other button counts as a plain press.
    bool contextual = event->button() == Qt::RightButton;
#ifdef Q_OS_MACOS
    // Control-click is the contextual click on a Mac; Qt reports Control as Meta there.
    contextual = contextual || (event->button() == Qt::LeftButton &&
                                event->modifiers().testFlag(Qt::MetaModifier));
#endif
    press(contextual);
    event->accept();
}

void ZrKey::mouseReleaseEvent(QMouseEvent *event)
{
    // The release acts wherever the pointer is, like the units' own panel keys.
    release(event->position().toPoint());
    event->accept();
}

bool ZrKey::isActivationKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
           event->key() == Qt::Key_Enter;
}

void ZrKey::keyPressEvent(QKeyEvent *event)
{
    // The menu key and Shift+F10 are the contextual click of the keyboard.
    const bool contextual =
        event->key() == Qt::Key_Menu ||
        (event->key() == Qt::Key_F10 && event->modifiers().testFlag(Qt::ShiftModifier));
    if (contextual) {
        // The contextual key presses and releases at once, with no wait for its key release.
        press(true);
        release(rect().center());
        event->accept();
        return;
    }
    if (!isActivationKey(event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Auto-repeat is ignored, so holding the key presses only once.
    if (!event->isAutoRepeat())
        press(false);
    event->accept();
}

void ZrKey::keyReleaseEvent(QKeyEvent *event)
{
    if (!isActivationKey(event)) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    // m_kdown ensures a release follows a press on this key, not a key that was already held when
    // focus arrived.
    if (!event->isAutoRepeat() && m_kdown)
        release(rect().center());
    event->accept();
}

void ZrKey::press(bool contextual)
{
    m_kdown = true;
    update();
    // The flag lets the owner tell a contextual press from a plain one.
    emit mousedown1(contextual);
}

void ZrKey::release(const QPoint &position)
{
    m_kdown = false;
    update();
    // action comes before mouseup1 on every release.
    emit action();
    emit mouseup1(position.x(), position.y());
}
