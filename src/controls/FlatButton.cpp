/*
 * Draws a button entirely from its current state: held, under the pointer, focused or enabled.
 * Nothing about the look is stored except the glyph, so whatever changes the state has to cause a
 * repaint. The size hint and the painting measure glyph, gap and caption in the same way and must
 * stay in step.
 */
#include "controls/FlatButton.h"

#include "controls/TransparentPicture.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

namespace {
// Between the glyph and the caption.
constexpr int Spacing = 4;
} // namespace

TFlatButton::TFlatButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

// The glyph's size enters sizeHint(), so a layout has to be told as well as the widget repainted.
void TFlatButton::setGlyph(const QImage& glyph) {
    m_glyph = TransparentPicture(glyph);
    updateGeometry();
    update();
}

QColor TFlatButton::faceColor() const {
    // Held is tested first because the pointer is normally over a held button too.
    if (isDown())
        // The system's colour, not the parent's: the dialog's own palette is all black.
        return QGuiApplication::palette().color(QPalette::Dark);
    if (underMouse())
        return QColor(128, 128, 128);
    // An invalid colour makes paintEvent() skip the fill, which leaves the parent's painting
    // visible.
    return {};
}

QSize TFlatButton::sizeHint() const {
    const QSize textSize = fontMetrics().size(Qt::TextShowMnemonic, text());
    const int glyphWidth = m_glyph.isNull() ? 0 : m_glyph.width() + Spacing;
    // A 16 x 16 glyph with a 40 x 15 caption gives 16 + 4 + 40 + 16 = 76 by 16 + 12 = 28.
    return QSize(glyphWidth + textSize.width() + 16,
                 std::max(m_glyph.height(), textSize.height()) + 12);
}

void TFlatButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = rect();
    const QColor face = faceColor();
    if (face.isValid())
        painter.fillRect(area, face);

    // A thin frame: raised under the pointer, sunk while held, flat otherwise.
    const QPalette system = QGuiApplication::palette();
    QColor topLeft = system.color(QPalette::Dark);
    QColor bottomRight = topLeft;
    if (isDown()) {
        topLeft = system.color(QPalette::Shadow);
        bottomRight = system.color(QPalette::Light);
    } else if (underMouse()) {
        topLeft = system.color(QPalette::Light);
        bottomRight = system.color(QPalette::Shadow);
    }
    const int right = area.right(), bottom = area.bottom();
    painter.setPen(topLeft);
    painter.drawLine(0, 0, right, 0);
    painter.drawLine(0, 0, 0, bottom);
    // Drawn second, so the top right and bottom left corners take this colour.
    painter.setPen(bottomRight);
    painter.drawLine(right, 0, right, bottom);
    painter.drawLine(0, bottom, right, bottom);

    // Glyph and caption are centred as one group; a held button shifts them by a pixel.
    const int shift = isDown() ? 1 : 0;
    const QSize textSize = fontMetrics().size(Qt::TextShowMnemonic, text());
    const int glyphWidth = m_glyph.isNull() ? 0 : m_glyph.width() + Spacing;
    // At width 100, with glyph and gap 20 and caption 40, the group starts at 20, or 21 while
    // held.
    const int left = (area.width() - glyphWidth - textSize.width()) / 2 + shift;
    if (!m_glyph.isNull())
        painter.drawImage(left, (area.height() - m_glyph.height()) / 2 + shift, m_glyph);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QRect textRect(left + glyphWidth, shift, textSize.width(), area.height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic, text());

    if (hasFocus()) {
        QPen dotted(palette().color(QPalette::WindowText), 1, Qt::DotLine);
        painter.setPen(dotted);
        // drawRect() reaches one pixel past the rectangle's width and height, so -4 leaves the
        // same 3-pixel margin as on the left and top.
        painter.drawRect(area.adjusted(3, 3, -4, -4));
    }
}

void TFlatButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    update();
}

void TFlatButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    update();
}
