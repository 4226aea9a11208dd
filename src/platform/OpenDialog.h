#pragma once

#include <QString>
#include <optional>

class QWidget;

// The open-file dialog: "Anwendungen (*.exe)" (programs; on POSIX every executable file)
// preselected, and "Alle Dateien (*.*)". It starts at the file chosen last time.
class OpenDialog {
public:
    // Returns false when the user cancels; fileName() is then unchanged.
    bool execute(QWidget* parent);
    const QString& fileName() const { return m_fileName; }

    // Test seam: the next dialog is not shown and answers with this path, or with a cancel.
    // Answers queue up, one per dialog.
    static void setNextFileName(std::optional<QString> fileName);
    // The start file the last answered dialog was given.
    static QString lastStartFile();

private:
    QString m_fileName;
};
