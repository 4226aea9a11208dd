/*
 * Builds TForm1 under different command lines and entry files and checks which of two shapes it
 * takes: a popup made from the section that the first argument names, or the editor listing all
 * section names. The fixture points the executable path into a temporary directory, where
 * Executables.ini is then looked up. Arguments and entry file must be in place before a form is
 * constructed, because the constructor makes the choice.
 */
#include "editor/MainForm.h"
#include "platform/Application.h"
#include "platform/CommandLine.h"
#include "store/IniFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class ModeDecision : public ::testing::Test {
protected:
    void SetUp() override {
        // No file of this name is created; only its directory matters, as the entry file is sought
        // beside it.
        setExecutablePathForTesting(dir.filePath("tarnello"));
        // This flag is static and the popup case clears it, so it is set before and after each
        // test.
        Application::setShowMainForm(true);
    }
    void TearDown() override {
        setExecutablePathForTesting(QString());
        restoreArguments();
        Application::setShowMainForm(true);
    }
    void writeEntries(const QByteArray& content) {
        QFile file(dir.filePath("Executables.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    void startWith(const QStringList& arguments) { replaceArguments(arguments); }
    // The popup is modal; closing it from the event loop lets FormCreate go on.
    static void closeMenuSoon(QStringList* seen) {
        // A zero timer fires only once an event loop runs, here the popup's own. It must therefore
        // be started before the form is built, and the list must outlive it. If no popup is open,
        // the list stays empty.
        QTimer::singleShot(0, [seen] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions())
                    seen->append(action->objectName() + '=' + action->data().toString());
                menu->close();
            }
        });
    }

    QTemporaryDir dir;
};

TEST_F(ModeDecision, ASectionWithKeysInAnyCaseOpensThePopup) {
    // The keys are stored as beta, Alpha but appear as Alpha, beta, so the popup sorts them.
    writeEntries("[Werkzeuge]\r\nbeta=\"b\"\r\nAlpha=\"a\"\r\n");
    startWith({"WERKZEUGE", "ignored"});
    QStringList seen;
    closeMenuSoon(&seen);
    TForm1 form;
    EXPECT_FALSE(Application::showMainForm());
    EXPECT_EQ(seen, (QStringList{"MenuItem1=&Alpha", "MenuItem2=&beta", "Line=-",
                                 "CancelItem=Abb&rechen"}));
    EXPECT_TRUE(form.VirtualTimer->isActive());
    EXPECT_EQ(form.VirtualTimer->interval(), 1);
    // Neither the editor's controls nor its window menu with "&Info" are made for a popup.
    EXPECT_EQ(form.Parameters, nullptr);
    EXPECT_EQ(form.SystemMenu, nullptr);
}

TEST_F(ModeDecision, OtherwiseTheEditorOpensWithAllParameters) {
    const struct {
        const char* content;
        QStringList arguments;
    } cases[] = {
        {"[zeta]\r\nx=\"1\"\r\n[Alpha]\r\n[beta]\r\ny=\"2\"\r\n", {}},
        {"[zeta]\r\nx=\"1\"\r\n[Alpha]\r\n[beta]\r\ny=\"2\"\r\n", {"Alpha"}},
        {"[zeta]\r\nx=\"1\"\r\n[Alpha]\r\n[beta]\r\ny=\"2\"\r\n", {"Fehlt"}},
        {"[zeta]\r\nx=\"1\"\r\n[Alpha]\r\n[beta]\r\ny=\"2\"\r\n", {"/Uninstall"}},
    };
    // The four cases are no argument, a section without keys, a name that is not in the file, and
    // a switch.
    for (const auto& c : cases) {
        writeEntries(c.content);
        startWith(c.arguments);
        TForm1 form;
        EXPECT_TRUE(Application::showMainForm());
        // A wrong count ends the test here, before item() could return null for a missing row.
        ASSERT_EQ(form.Parameters->count(), 3);
        EXPECT_EQ(form.Parameters->item(0)->text(), "Alpha");
        EXPECT_EQ(form.Parameters->item(1)->text(), "beta");
        EXPECT_EQ(form.Parameters->item(2)->text(), "zeta");
        EXPECT_EQ(form.windowTitle(), "Einträge hinzufügen");
        EXPECT_EQ(form.size(), QSize(633, 289));
        EXPECT_FALSE(form.VirtualTimer->isActive());
    }
}

TEST_F(ModeDecision, WithoutAnEntryFileTheEditorIsEmpty) {
    startWith({"Werkzeuge"});
    TForm1 form;
    EXPECT_TRUE(Application::showMainForm());
    EXPECT_EQ(form.Parameters->count(), 0);
    // ParamStr(0) is in the platform's own separators, and so is the path built from it.
    EXPECT_EQ(form.iniFile()->fileName(),
              QDir::toNativeSeparators(dir.filePath("Executables.ini")));
}

} // namespace
