// The about dialog's per-frame and per-paint work: one marquee frame must stay far below
// the frame time that the calibrated busy wait sets, or the scrolling runs slower than
// calibrated.
#include "about/BusyWait.h"
#include "about/FormDecoration.h"
#include "about/Marquee.h"
#include "about/MarqueeBackground.h"
#include "about/VideoBackdrop.h"
#include "platform/CycleCounter.h"

#include <QApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

// Holds 39 characters: 8 letters, 13 spaces, the dash, 13 spaces and 4 digits. Both marquee
// benchmarks use it, so their times refer to the same text.
const QString kMarqueeText = QStringLiteral("Tarnello") + QString(13, u' ') + QChar(0x2013) +
                             QString(13, u' ') + QStringLiteral("2001");

void MarqueeStep(benchmark::State& state) {
    MarqueeAnimator animator;
    animator.setup(MarqueeFont(), kMarqueeText, QSize(529, 27), MarqueePicture());
    for (auto _ : state) {
        benchmark::DoNotOptimize(animator.step());
        // Reading through constBits() keeps the pixels observable without detaching the image,
        // which bits() could do at the price of a deep copy.
        benchmark::DoNotOptimize(animator.frame().constBits());
    }
    state.counters["frame_px"] = animator.frame().width() * animator.frame().height();
}
BENCHMARK(MarqueeStep);

// What the bar's paint handler does after each step: background, then the frame.
void MarqueeBarPaint(benchmark::State& state) {
    MarqueeAnimator animator;
    animator.setup(MarqueeFont(), kMarqueeText, QSize(529, 27), MarqueePicture());
    // These steps run before the timed loop, which never steps itself, so each iteration paints
    // the same, already advanced frame.
    for (int i = 0; i < 300; ++i)
        animator.step();
    QImage bar(529, 27, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&bar);
        animator.paint(painter);
        painter.end();
        benchmark::DoNotOptimize(bar.constBits());
    }
}
BENCHMARK(MarqueeBarPaint);

void BusyWaitPerFrame(benchmark::State& state) {
    // The library may call this function several times with growing iteration counts; the static
    // runs the calibration once, outside the timed loop, and gives each call the same loop count.
    static const qint32 loops = DelayLoopsFor(MeasureCpuMHz());
    for (auto _ : state)
        BusyWait(loops);
    state.counters["DelayLoops"] = loops;
}
BENCHMARK(BusyWaitPerFrame)->Unit(benchmark::kMillisecond);

void FormPaint(benchmark::State& state) {
    QImage form(554, 457, QImage::Format_RGB32);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(24);
    const QColor accent(200, 170, 240);
    for (auto _ : state) {
        // Comes before the painter is opened because it works on the image itself, and covers the
        // name drawn by the previous iteration.
        PaintFormBackground(form, accent, Qt::black, 174);
        QPainter painter(&form);
        painter.setFont(font);
        painter.setPen(Qt::white);
        PaintAngledNames(painter, QStringLiteral("Tarnello"), accent, QRect(213, 392, 129, 49));
        painter.end();
        benchmark::DoNotOptimize(form.constBits());
    }
}
BENCHMARK(FormPaint)->Unit(benchmark::kMicrosecond);

// Makes the same background call as FormPaint, so the difference between the two times is roughly
// the cost of the painter and the name.
void FormBackgroundOnly(benchmark::State& state) {
    QImage form(554, 457, QImage::Format_RGB32);
    for (auto _ : state) {
        PaintFormBackground(form, QColor(200, 170, 240), Qt::black, 174);
        benchmark::DoNotOptimize(form.constBits());
    }
}
BENCHMARK(FormBackgroundOnly)->Unit(benchmark::kMicrosecond);

void VideoBackdropOnce(benchmark::State& state) {
    // Loaded before the loop, so decoding the picture is not timed.
    const QImage logo(QStringLiteral(":/pictures/logo.png"));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            PaintVideoBackdrop(logo, BackdropLayout{QColor(40, 90, 160), 16, 36}).constBits());
}
BENCHMARK(VideoBackdropOnce)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Must precede QApplication, whose constructor chooses the platform plugin. A non-empty value
    // from the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
