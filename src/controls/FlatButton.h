#pragma once

#include <QAbstractButton>
#include <QImage>

// A flat push button with a glyph left of its caption. Its face is transparent (whatever
// its parent painted shows through) until the pointer is over it, then grey, and the
// button-shadow colour while it is held down. It takes the focus when clicked; while it has
// it, the space bar clicks it.
class TFlatButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit TFlatButton(QWidget* parent = nullptr);

    // The glyph's bottom-left colour is its background and is not drawn.
    void setGlyph(const QImage& glyph);
    const QImage& glyph() const { return m_glyph; }

    // The face colour in the current state; invalid while the face is transparent.
    QColor faceColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QImage m_glyph;
};
