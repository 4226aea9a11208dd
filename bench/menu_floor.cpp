// The least a Qt program needs to show a menu at the pointer: the floor the launcher's
// start-up is measured against.
#include <QApplication>
#include <QCursor>
#include <QMenu>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMenu menu;
    const int count = argc > 1 ? std::atoi(argv[1]) : 20;
    for (int i = 0; i < count; ++i)
        menu.addAction(QStringLiteral("Eintrag %1").arg(i));
    menu.addSeparator();
    menu.addAction(QStringLiteral("Abbrechen"));
    menu.exec(QCursor::pos());
    return 0;
}
