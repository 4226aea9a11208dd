/*
 * Drives TQuendelLabel with simulated mouse input and records the order of its signals. The first
 * test moves the pointer over neighbouring labels and checks that each leave comes before the next
 * enter, while an event filter on the form shows that the parent hears nothing. The second checks
 * which presses and releases count as a click. Each signal passes its label along, so shared
 * handlers can tell who sent it.
 */
#include "controls/QuendelLabel.h"

#include <QEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Writes down the enter and leave events a widget receives.
class EnterLeaveLog : public QObject {
public:
    QStringList events;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave)
            events.append(watched->objectName() +
                          (event->type() == QEvent::Enter ? " enter" : " leave"));
        // The events are only noted; returning false lets them reach the widget.
        return false;
    }
};

TEST(QuendelLabel, ReportsLeaveBeforeTheNextEnterWithItselfAsSenderAndTellsNoParent) {
    QWidget form;
    form.setObjectName("form");
    form.setGeometry(100, 100, 300, 100);
    auto* first = new TQuendelLabel("eins", &form);
    first->setObjectName("first");
    first->setGeometry(10, 10, 80, 30);
    auto* second = new TQuendelLabel("zwei", &form);
    second->setObjectName("second");
    // This label starts at x = 90, exactly where the first one ends, so the pointer can cross over
    // without touching the form between them.
    second->setGeometry(90, 10, 80, 30);
    // A label without handlers, to show that nothing reaches the parent from it either.
    auto* silent = new TQuendelLabel("drei", &form);
    silent->setGeometry(10, 60, 80, 30);

    QStringList handled;
    for (TQuendelLabel* label : {first, second}) {
        QObject::connect(label, &TQuendelLabel::OnMouseEnter,
                         [&](QObject* sender) { handled.append(sender->objectName() + " enter"); });
        QObject::connect(label, &TQuendelLabel::OnMouseLeave,
                         [&](QObject* sender) { handled.append(sender->objectName() + " leave"); });
    }
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QWindow* window = form.windowHandle();
    // The pointer is parked on the bare form before the log is installed, so the form's own enter
    // event is not recorded.
    QTest::mouseMove(window, QPoint(250, 50));
    EnterLeaveLog parentLog;
    form.installEventFilter(&parentLog);

    QTest::mouseMove(window, QPoint(50, 25));  // onto the first
    QTest::mouseMove(window, QPoint(120, 25)); // straight onto the second
    QTest::mouseMove(window, QPoint(250, 50)); // off onto the form
    QTest::mouseMove(window, QPoint(50, 75));  // over the silent one and off again
    // The silent label has no handlers connected, so this pass must add nothing to either list.
    QTest::mouseMove(window, QPoint(250, 50));

    EXPECT_EQ(handled, (QStringList{"first enter", "first leave", "second enter", "second leave"}));
    EXPECT_TRUE(parentLog.events.isEmpty()) << parentLog.events.join(", ").toStdString();
}

TEST(QuendelLabel, ALeftPressAndReleaseOnTheLabelIsAClickBeforeItsMouseUp) {
    TQuendelLabel label("Link");
    label.resize(80, 20);
    QStringList seen;
    QObject::connect(&label, &TQuendelLabel::OnClick,
                     [&](QObject* sender) { seen.append(sender == &label ? "click" : "?"); });
    // The button is logged as its number in Qt, 1 for left and 2 for right.
    QObject::connect(&label, &TQuendelLabel::OnMouseDown, [&](QObject*, Qt::MouseButton b) {
        seen.append(QString("down %1").arg(int(b)));
    });
    QObject::connect(&label, &TQuendelLabel::OnMouseUp, [&](QObject*, Qt::MouseButton b) {
        seen.append(QString("up %1").arg(int(b)));
    });

    // The click is reported during the release, ahead of the mouse-up signal, so a handler for
    // mouse-up runs after the click's.
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(seen, (QStringList{"down 1", "click", "up 1"}));
    seen.clear();
    // The right button gives the same press and release signals but no click.
    QTest::mouseClick(&label, Qt::RightButton);
    EXPECT_EQ(seen, (QStringList{"down 2", "up 2"}));
    seen.clear();
    // Pressed on the label, let go elsewhere: no click.
    QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(5, 5));
    // x = 200 is outside the label's width of 80. QTest still delivers the release to the label,
    // which reports the mouse-up but not a click.
    QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(200, 5));
    EXPECT_EQ(seen, (QStringList{"down 1", "up 1"}));
}

} // namespace
