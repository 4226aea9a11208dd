#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QSize>
#include <QString>

// The desktop's title font, bold and 22 pixels high.
QFont MarqueeFont();

// The text that scrolls across the about dialog's top bar, one pixel per step, from the
// right edge to the left, over a multi-colour strip; each time it has left the bar it
// comes back from the right in a new random colour. The pictures are made once by
// setup(), so a step allocates nothing.
class MarqueeAnimator {
public:
    explicit MarqueeAnimator(QRandomGenerator& random = *QRandomGenerator::global());

    // Makes the pictures for a bar of `bar` pixels: the background is `picture` scaled
    // to one column and one row more than the bar; the text gets a random colour and
    // starts just right of the bar.
    void setup(const QFont& font, const QString& text, QSize bar, const QImage& picture);
    // Drops every picture; paint() then draws nothing until the next setup().
    void release();
    bool isReady() const { return m_ready; }

    // Moves the text one pixel to the left and composes the frame for that place, which
    // is returned: the bar column of the frame's left edge. When the text has passed the
    // bar's left edge completely, x() goes back to the right edge and the text is redrawn
    // in a new colour.
    int step();

    // The bar column where the current frame belongs.
    int x() const { return m_x; }
    int textWidth() const { return m_textWidth; }
    QColor textColor() const { return m_color; }
    // Read these in place: a copy that outlives the next step() would make it allocate.
    const QImage& background() const { return m_background; }
    const QImage& frame() const { return m_frame; }

    // Repaints the bar: the background unscaled at (0, 0), the current frame at x().
    void paint(QPainter& bar) const;

private:
    void drawColorText();

    QRandomGenerator* m_random;
    QFont m_font;
    QString m_text;
    QImage m_background;
    QImage m_mask;
    QImage m_colorText;
    QImage m_frame;
    QColor m_color;
    int m_textWidth = 0;
    int m_x = 0;
    bool m_ready = false;
};
