/*
 * Holds a value between two bounds and shows it as a percentage bar. The setters drop calls that
 * change nothing and otherwise schedule a repaint; paintEvent then has paintGauge draw into a kept
 * image and copies that to the widget. The minimum may equal but not exceed the maximum, so moving
 * 0..100 to 200..300 takes setMaxValue first.
 */
#include "controls/Gauge.h"

#include "controls/GaugePaint.h"
#include "platform/Exception.h"

#include <QPainter>
#include <limits>

namespace {

Exception outOfRange(qint64 low, qint64 high) {
    return Exception(QStringLiteral("Wert muß zwischen %1 und %2 liegen").arg(low).arg(high));
}

// value + by without leaving the range of qint64.
qint64 step(qint64 value, int by) {
    // At either end of qint64 the value comes back unchanged, so a limit quoted in a message never
    // wraps round.
    qint64 result;
    return qAddOverflow(value, qint64(by), &result) ? value : result;
}

} // namespace

TGauge::TGauge(QWidget* parent) : QWidget(parent) {
    QFont textFont = font();
    textFont.setPixelSize(16);
    textFont.setBold(true);
    setFont(textFont);
}

void TGauge::setMinValue(qint64 value) {
    if (value == m_min)
        return;
    if (value > m_max)
        throw outOfRange(std::numeric_limits<qint64>::min(), step(m_max, -1));
    m_min = value;
    m_progress = qMax(m_progress, m_min);
    update();
}

void TGauge::setMaxValue(qint64 value) {
    if (value == m_max)
        return;
    if (value < m_min)
        throw outOfRange(step(m_min, 1), std::numeric_limits<qint64>::max());
    m_max = value;
    m_progress = qMin(m_progress, m_max);
    update();
}

void TGauge::setProgress(qint64 value) {
    const int before = percentDone();
    // The exact figure is stored even when no repaint follows: in 0..1000, going from 500 to 505
    // stays at 50 %.
    m_progress = qBound(m_min, value, m_max);
    if (percentDone() != before)
        update();
}

int TGauge::percentDone() const {
    return gaugePercent(m_min, m_max, m_progress);
}

void TGauge::setForeColor(const QColor& colour) {
    if (colour == m_foreColor)
        return;
    m_foreColor = colour;
    update();
}

void TGauge::setBackColor(const QColor& colour) {
    if (colour == m_backColor)
        return;
    m_backColor = colour;
    update();
}

void TGauge::setShowText(bool show) {
    if (show == m_showText)
        return;
    m_showText = show;
    update();
}

void TGauge::paintEvent(QPaintEvent*) {
    // A new image has undefined pixels, which is harmless because paintGauge fills it completely.
    if (m_picture.size() != size())
        m_picture = QImage(size(), QImage::Format_RGB32);
    paintGauge(m_picture, percentDone(), m_foreColor, m_backColor, font(), m_showText);
    QPainter(this).drawImage(0, 0, m_picture);
}
