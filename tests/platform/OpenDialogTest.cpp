/*
 * Exercises the open dialog and its program filter against a real temporary folder. Two tests pass
 * paths from that folder straight to the filter functions. The third runs modal dialogs: whenShown
 * queues an answer before execute() blocks, and the answer then inspects the dialog, changes its
 * filter with chooseFilter, reads the rows through listedNames and closes it. The dialogs must run
 * in the written order, because the starting folder and file carry over from one to the next.
 */
#include "platform/OpenDialog.h"

#include "ProgramFolder.h"
#include "platform/OpenDialogFilter.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// setPermissions replaces the whole set of permissions, so the owner's bits are named along with
// the group's.
constexpr auto readWrite = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
constexpr auto executable = readWrite | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;

// A folder with a file that has execute bits, documents, Windows programs and a subfolder.
class ProgramFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        make("tool", executable);
        make("notes.txt", readWrite);
        make("noext", readWrite);
        make("setup.exe", readWrite);
        make("SHOUT.EXE", readWrite);
        ASSERT_TRUE(QDir(m_dir.path()).mkdir("sub"));
    }

    // Permissions are set after the file exists, since open() gives a new file default ones. The
    // files stay empty, which leaves the name and the permissions to tell a program by.
    void make(const QString& name, QFile::Permissions permissions) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        ASSERT_TRUE(file.setPermissions(permissions));
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Each test gets a new fixture and so a new folder, which is deleted together with the
    // fixture.
    QTemporaryDir m_dir;
};

TEST_F(ProgramFolder, ProgramsAreThePlatformsProgramsAndExeFiles) {
    // This is the case that differs by platform. The two .exe files below have no execute bit and
    // count by their extension alone, in either case.
    EXPECT_EQ(offersAsProgram(QFileInfo(path("tool"))), executeBitMakesAProgram());
    EXPECT_TRUE(offersAsProgram(QFileInfo(path("setup.exe"))));
    EXPECT_TRUE(offersAsProgram(QFileInfo(path("SHOUT.EXE"))));
    EXPECT_FALSE(offersAsProgram(QFileInfo(path("notes.txt"))));
    EXPECT_FALSE(offersAsProgram(QFileInfo(path("noext"))));
}

TEST_F(ProgramFolder, TheDefaultExtensionIsAddedOnlyWhereItNamesAnExistingFile) {
    EXPECT_EQ(withDefaultSuffix(path("setup"), "exe"), path("setup.exe"));
    EXPECT_EQ(withDefaultSuffix(path("tool"), "exe"), path("tool"));
    EXPECT_EQ(withDefaultSuffix(path("noext"), "exe"), path("noext"));
    EXPECT_EQ(withDefaultSuffix(path("missing"), "exe"), path("missing"));
    EXPECT_EQ(withDefaultSuffix(path("notes"), "txt"), path("notes.txt"));
    // Neither setup.ex nor setup.ex.exe exists, so the name comes back as typed.
    EXPECT_EQ(withDefaultSuffix(path("setup.ex"), "exe"), path("setup.ex"));
}

// The names the dialog lists for its current folder, once the model has read it.
QStringList listedNames(QFileDialog& dialog, int expectedCount) {
    // Rows are read through the proxy, because the source model also holds names that the filter
    // hides.
    auto* proxy = dialog.proxyModel();
    auto* files = dialog.findChild<QFileSystemModel*>();
    if (!proxy || !files)
        return {};
    QStringList names;
    // QFileSystemModel reads folders in another thread and delivers the names through the event
    // loop, so the list is polled. After ten seconds the last list seen is returned and the
    // caller's comparison fails with it.
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // Mapped again in each round, since a plain QModelIndex may not be kept across changes to
        // the model.
        const QModelIndex folder = proxy->mapFromSource(files->index(dialog.directory().path()));
        names.clear();
        for (int row = 0; row < proxy->rowCount(folder); ++row)
            names << proxy->index(row, 0, folder).data().toString();
        if (names.size() == expectedCount)
            break;
    }
    // QString sorts by code unit, capitals first, so SHOUT.EXE comes before noext in the expected
    // lists.
    names.sort();
    return names;
}

// Sends key presses instead of calling setCurrentIndex, because QFileDialog applies a filter on
// the combo box's activated signal, which a programmatic change does not emit.
void chooseFilter(QFileDialog& dialog, int steps) {
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(combo, nullptr);
    for (int i = 0; i < steps; ++i) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(combo, &down);
    }
}

// Call this before execute(): the zero timer fires inside the dialog's own event loop. The answer
// is moved into the timer's lambda, so what it captures by reference or pointer must live until
// the dialog closes.
void whenShown(std::function<void(QFileDialog&)> answer) {
    QTimer::singleShot(0, [answer = std::move(answer)] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no file dialog shown";
            return;
        }
        answer(*dialog);
        // An answer that stopped early must not leave the test waiting for a user.
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog is still open";
            dialog->reject();
        }
    });
}

TEST_F(ProgramFolder, TheDialogOffersProgramsFirstAndEverythingSecond) {
    // A failed step would leave a dialog waiting for a user; close it instead.
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "dialog left open: " << modal->windowTitle().toStdString();
            modal->close();
        }
    });
    // The timer repeats, so it also covers the later dialogs of this test.
    watchdog.start(10000);

    // Puts the start of the next dialog into the folder.
    OpenDialog::setNextFileName(path("tool"));
    OpenDialog seed;
    ASSERT_TRUE(seed.execute(nullptr));

    OpenDialog dialog;
    whenShown([this](QFileDialog& shown) {
        // The child widgets looked up by name below belong to Qt's own dialog and are missing from
        // a native one.
        EXPECT_TRUE(shown.testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(shown.fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(shown.nameFilters(), (QStringList{"Anwendungen (*.exe)", "Alle Dateien (*.*)"}));
        EXPECT_EQ(shown.selectedNameFilter(), "Anwendungen (*.exe)");
        EXPECT_EQ(QDir(shown.directory()), QDir(m_dir.path()));
        EXPECT_EQ(shown.selectedFiles(), QStringList{path("tool")});
        // In the order listedNames returns them; the subfolder stays listed under the program
        // filter.
        QStringList programs{"SHOUT.EXE", "setup.exe", "sub"};
        if (executeBitMakesAProgram())
            programs.append("tool");
        EXPECT_EQ(listedNames(shown, int(programs.size())), programs);

        chooseFilter(shown, 1);
        EXPECT_EQ(shown.selectedNameFilter(), "Alle Dateien (*.*)");
        EXPECT_EQ(listedNames(shown, 6),
                  (QStringList{"SHOUT.EXE", "noext", "notes.txt", "setup.exe", "sub", "tool"}));

        // A typed name without extension is completed where that names a file.
        auto* name = shown.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("setup"));
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(&shown, "accept");
    });
    ASSERT_TRUE(dialog.execute(nullptr));
    EXPECT_EQ(dialog.fileName(), QDir::toNativeSeparators(path("setup.exe")));

    // The next dialog starts at that file; cancelling it keeps the old choice.
    OpenDialog next;
    whenShown([this](QFileDialog& shown) {
        EXPECT_EQ(shown.selectedFiles(), QStringList{path("setup.exe")});
        shown.reject();
    });
    EXPECT_FALSE(next.execute(nullptr));
    EXPECT_TRUE(next.fileName().isEmpty());
}

} // namespace
