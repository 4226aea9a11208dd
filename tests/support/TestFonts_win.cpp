#include "TestFonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QStandardPaths>
#include <QString>

// On Windows the offscreen platform takes its fonts from one folder, QT_QPA_FONTDIR, or a
// "fonts" folder beside Qt's libraries that a static Qt does not have; it never asks the
// system. Without fonts every glyph is an empty box of the nominal size and turned text
// lands elsewhere than real glyphs would, so the painting and layout tests would measure
// something the program never draws: the program itself runs on the windows platform,
// which has the system's fonts.
void prepareTestFonts() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR"))
        return;
    const QString folders[] = {
        // The system's own (C:\Windows\Fonts), where Arial is.
        QStandardPaths::writableLocation(QStandardPaths::FontsLocation),
        // Wine leaves that folder empty and draws with the host's fonts, which it sees on
        // drive Z:; the Debian build host has Liberation (scripts/deps.sh).
        QStringLiteral("Z:/usr/share/fonts/truetype/liberation"),
    };
    for (const QString& folder : folders) {
        if (!folder.isEmpty() &&
            !QDir(folder)
                 .entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files)
                 .isEmpty()) {
            qputenv("QT_QPA_FONTDIR", QDir::toNativeSeparators(folder).toLocal8Bit());
            return;
        }
    }
}

// Linux's fontconfig answers "Arial" with Liberation Sans, which has the same metrics;
// without Arial the offscreen database would take the first family it has.
void completeTestFonts() {
    const QStringList families = QFontDatabase::families();
    const QString twin = QStringLiteral("Liberation Sans");
    if (!families.contains(QStringLiteral("Arial")) && families.contains(twin))
        QFont::insertSubstitution(QStringLiteral("Arial"), twin);
}
