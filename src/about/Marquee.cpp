/*
 * Scrolls a line of text by preparing its pictures once and only recombining them afterwards.
 * setup() renders the text into a mask and a coloured copy; each step() then lays these over the
 * strip at column m_x, and paint() copies the finished result. step() needs a preceding setup(),
 * since it does not check m_ready.
 */
#include "about/Marquee.h"

#include "about/MarqueeBackground.h"
#include "about/MarqueeFrame.h"
#include "about/RandomColor.h"
#include "platform/SystemFont.h"

#include <QFontMetrics>

namespace {

void drawText(QImage& picture, const QFont& font, const QColor& colour, const QString& text) {
    // A text of zero width gives a null image, on which a painter cannot begin.
    if (picture.isNull())
        return;
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(0, QFontMetrics(font).ascent(), text);
}

} // namespace

QFont MarqueeFont() {
    QFont font = GetSystemFont(0);
    font.setPixelSize(22);
    font.setBold(true);
    return font;
}

MarqueeAnimator::MarqueeAnimator(QRandomGenerator& random) : m_random(&random) {}

void MarqueeAnimator::setup(const QFont& font, const QString& text, QSize bar,
                            const QImage& picture) {
    m_font = font;
    m_text = text;
    // With a 400-pixel bar the background is 401 wide and m_x starts at 401, so the first step
    // lands on 400, just past the last visible column.
    m_background = ScaleNearest(picture, bar + QSize(1, 1));
    const int height = bar.height();
    m_textWidth = QFontMetrics(font).horizontalAdvance(text);

    QImage blackOnWhite(m_textWidth, height, QImage::Format_RGB32);
    blackOnWhite.fill(Qt::white);
    drawText(blackOnWhite, font, Qt::black, text);
    m_mask = MakeTextMask(blackOnWhite);

    m_colorText = QImage(m_textWidth, height, QImage::Format_RGB32);
    m_color = RandomColor(*m_random);
    drawColorText();

    // The extra column holds plain background and wipes the text's previous last column after each
    // one-pixel move.
    m_frame = QImage(m_textWidth + 1, height, QImage::Format_RGB32);
    m_frame.fill(Qt::black);
    m_x = m_background.width();
    m_ready = true;
}

void MarqueeAnimator::release() {
    m_ready = false;
    m_background = QImage();
    m_mask = QImage();
    m_colorText = QImage();
    m_frame = QImage();
}

int MarqueeAnimator::step() {
    --m_x;
    ComposeMarqueeFrame(m_frame, m_background, m_mask, m_colorText, m_x);
    const int placed = m_x;
    // For a 100-pixel text this holds first at -101, when the 101-column frame has wholly left the
    // bar; at -100 its last column must still wipe column 0.
    if (m_x < -m_textWidth) {
        m_color = RandomColor(*m_random);
        drawColorText();
        m_x = m_background.width();
    }
    return placed;
}

void MarqueeAnimator::paint(QPainter& bar) const {
    if (!m_ready)
        return;
    bar.drawImage(0, 0, m_background);
    bar.drawImage(m_x, 0, m_frame);
}

void MarqueeAnimator::drawColorText() {
    // The black ground covers the previous colour's glyphs, so the picture is reused.
    m_colorText.fill(Qt::black);
    drawText(m_colorText, m_font, m_color, m_text);
}
