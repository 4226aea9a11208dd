#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

// A horizontal bar gauge with its percentage written over the bar in inverted colours.
// Figures are 64-bit so that byte counts of any machine's memory fit.
class TGauge : public QWidget {
    Q_OBJECT

public:
    explicit TGauge(QWidget* parent = nullptr);

    qint64 minValue() const { return m_min; }
    // Refused with an Exception when above the maximum; a progress below it is raised.
    void setMinValue(qint64 value);
    qint64 maxValue() const { return m_max; }
    // Refused with an Exception when below the minimum; a progress above it is lowered.
    void setMaxValue(qint64 value);
    qint64 progress() const { return m_progress; }
    // Clamps to minValue()..maxValue(); repaints only when the whole percentage changes.
    void setProgress(qint64 value);
    int percentDone() const;

    QColor foreColor() const { return m_foreColor; }
    void setForeColor(const QColor& colour);
    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor& colour);
    bool showText() const { return m_showText; }
    void setShowText(bool show);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint64 m_min = 0;
    qint64 m_max = 100;
    qint64 m_progress = 0;
    QColor m_foreColor = Qt::black;
    QColor m_backColor = Qt::white;
    bool m_showText = true;
    QImage m_picture;
};
