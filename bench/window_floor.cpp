// The least a Qt program does to show a window of its own with a line of text, as every menu
// has: the floor the launcher's start on a desktop is measured against, where the desktop
// draws the window's first frame.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QLabel window(QStringLiteral("Werkzeuge"));
    window.setWindowTitle(QStringLiteral("Floor"));
    window.resize(400, 300);
    window.show();
    return application.exec();
}
