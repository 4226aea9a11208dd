#pragma once

#include <QByteArray>
#include <QString>

// The list "Werkzeuge" whose entries all start `recorder`: "beta" with arguments that a
// shell would split or expand, "Alpha" and "gamma" with one each. Sorted, Alpha comes
// first; the keys are b, A and g.
inline QByteArray popupEntries(const QString& recorder) {
    const QByteArray rec = recorder.toUtf8();
    return "[Werkzeuge]\r\n"
           "beta=\"\"" +
           rec +
           "\" eins \"zwei drei\" $HOME;x\"\r\n"
           "Alpha=\"\"" +
           rec +
           "\" alpha\"\r\n"
           "gamma=\"\"" +
           rec + "\" gamma\"\r\n";
}
