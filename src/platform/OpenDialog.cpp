#include "platform/OpenDialog.h"

#include "platform/DialogOwner.h"
#include "platform/OpenDialogFilter.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <deque>

namespace {

// Shared by every dialog of the run: the next one starts where the last one ended.
QString g_lastFile;
std::deque<std::optional<QString>> g_answers;
QString g_lastStartFile;

const QString programsFilter = QStringLiteral("Anwendungen (*.exe)");
const QString allFilesFilter = QStringLiteral("Alle Dateien (*.*)");
const QString programSuffix = QStringLiteral("exe");

// Completes a typed name with the default extension only when that is what names an
// existing file, so a program without an extension can still be chosen.
class ProgramFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    QString chosenFile() const {
        if (!m_completed.isEmpty())
            return m_completed;
        const QStringList files = selectedFiles();
        return files.isEmpty() ? QString() : files.front();
    }

    void accept() override {
        m_completed.clear();
        const QStringList files = selectedFiles();
        if (files.size() == 1) {
            const QString completed = withDefaultSuffix(files.front(), programSuffix);
            // The completed name exists, which is all the base class would check; it
            // would test the name as typed instead.
            if (completed != files.front()) {
                m_completed = completed;
                QDialog::accept();
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    QString m_completed;
};

} // namespace

bool OpenDialog::execute(QWidget* parent) {
    if (!g_answers.empty()) {
        const std::optional<QString> answer = g_answers.front();
        g_answers.pop_front();
        g_lastStartFile = g_lastFile;
        if (!answer)
            return false;
        m_fileName = *answer;
        g_lastFile = m_fileName;
        return true;
    }

    ProgramFileDialog dialog(dialogOwner(parent));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);

    auto* filter = new OpenDialogFilter(&dialog);
    dialog.setProxyModel(filter);
    dialog.setNameFilters({programsFilter, allFilesFilter});
    auto* files = dialog.findChild<QFileSystemModel*>();
    // The dialog puts the filter's pattern on its model each time a filter is chosen;
    // "*.exe" would hide the programs without extension and "*.*" every file without a
    // dot, so the patterns are lifted and the proxy decides.
    const auto choose = [filter, files](const QString& nameFilter) {
        if (files)
            files->setNameFilters({});
        filter->setProgramsOnly(nameFilter == programsFilter);
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, filter, choose);
    dialog.selectNameFilter(programsFilter);
    choose(programsFilter);

    if (!g_lastFile.isEmpty()) {
        dialog.setDirectory(QFileInfo(g_lastFile).absolutePath());
        dialog.selectFile(g_lastFile);
    }

    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QString chosen = dialog.chosenFile();
    if (chosen.isEmpty())
        return false;
    m_fileName = QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath());
    g_lastFile = m_fileName;
    return true;
}

void OpenDialog::setNextFileName(std::optional<QString> fileName) {
    g_answers.push_back(std::move(fileName));
}

QString OpenDialog::lastStartFile() {
    return g_lastStartFile;
}
