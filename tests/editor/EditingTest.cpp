/*
 * Checks when changes made in the window reach the entry file, mostly by comparing the whole file
 * byte for byte after a step. A new name is only listed at first; a change of the text in the edit
 * is what stores the selected entry, whether it comes from typing, browsing or selecting another
 * entry. Deleting erases the section or key at once. As with the input prompt, the answer of the
 * file dialog is set before the click that opens it.
 */
#include "EditorFixture.h"
#include "platform/OpenDialog.h"

namespace {

using Editing = EditorTest;

TEST_F(Editing, AddSelectAndTypeWritesTheFileAtEachStep) {
    openEditor();
    setNextInputQueryAnswer(QStringLiteral("Werkzeuge"));
    click("AddParam");
    EXPECT_FALSE(QFile::exists(entryPath()));
    clickItem(parameters(), "Werkzeuge");
    EXPECT_EQ(menuItems()->count(), 0);
    setNextInputQueryAnswer(QStringLiteral("Editor"));
    click("AddItem");
    clickItem(menuItems(), "Editor");
    EXPECT_TRUE(command()->isEnabled());
    EXPECT_FALSE(QFile::exists(entryPath())) << "an empty edit stores nothing on selection";

    command()->setFocus();
    // Single keys show that the file is written on each change of the text, not when the edit
    // loses the focus.
    QTest::keyClick(command(), Qt::Key_V);
    EXPECT_EQ(entryFile(), "[Werkzeuge]\r\nEditor=\"v\"\r\n");
    QTest::keyClick(command(), Qt::Key_I);
    EXPECT_EQ(entryFile(), "[Werkzeuge]\r\nEditor=\"vi\"\r\n");
    // The enclosing quotes preserve blanks at either end of the command line.
    QTest::keyClicks(command(), " -R ");
    EXPECT_EQ(entryFile(), "[Werkzeuge]\r\nEditor=\"vi -R \"\r\n");

    // Clearing the line keeps the entry, with an empty command line.
    command()->selectAll();
    QTest::keyClick(command(), Qt::Key_Delete);
    EXPECT_EQ(entryFile(), "[Werkzeuge]\r\nEditor=\"\"\r\n");
    QTest::keyClicks(command(), "  ls");
    EXPECT_EQ(entryFile(), "[Werkzeuge]\r\nEditor=\"  ls\"\r\n");

    // What is stored reads back as typed.
    m_form.reset();
    openEditor();
    clickItem(parameters(), "Werkzeuge");
    clickItem(menuItems(), "Editor");
    EXPECT_EQ(command()->text(), "  ls");
}

TEST_F(Editing, DeletingAParameterErasesItsSectionAndLeavesItsEntriesGreyed) {
    writeEntryFile("[Spiele]\r\nx=\"y\"\r\n[Werkzeuge]\r\nEditor=\"vi\"\r\nShell=\"sh\"\r\n");
    openEditor();
    clickItem(parameters(), "Werkzeuge");
    clickItem(menuItems(), "Editor");
    click("DelParam");

    EXPECT_EQ(entryFile(), "[Spiele]\r\nx=\"y\"\r\n");
    EXPECT_EQ(texts(parameters()), QStringList{"Spiele"});
    EXPECT_TRUE(parameters()->selectedItems().isEmpty());
    // The entries and the command line of the deleted parameter stay visible but disabled, so they
    // cannot be edited into a section that is gone.
    EXPECT_EQ(texts(menuItems()), (QStringList{"Editor", "Shell"}));
    EXPECT_FALSE(menuItems()->isEnabled());
    EXPECT_EQ(command()->text(), "vi");
    EXPECT_FALSE(command()->isEnabled());
    EXPECT_FALSE(button("DelParam")->isEnabled());
    EXPECT_FALSE(button("Search")->isEnabled());

    clickItem(parameters(), "Spiele");
    EXPECT_EQ(texts(menuItems()), QStringList{"x"});
    EXPECT_TRUE(menuItems()->isEnabled());
}

TEST_F(Editing, DeletingAnEntryRemovesItsKeyAndLeavesItsCommandLineGreyed) {
    writeEntryFile("[Werkzeuge]\r\nEditor=\"vi\"\r\nShell=\"sh\"\r\n");
    openEditor();
    clickItem(parameters(), "Werkzeuge");
    clickItem(menuItems(), "Shell");
    click("DelItem");

    EXPECT_EQ(entryFile(), "[Werkzeuge]\r\nEditor=\"vi\"\r\n");
    EXPECT_EQ(texts(menuItems()), QStringList{"Editor"});
    EXPECT_TRUE(menuItems()->selectedItems().isEmpty());
    // The edit keeps the deleted entry's text. Selecting Editor below replaces it with "vi" before
    // anything is stored, so "sh" does not end up under Editor.
    EXPECT_EQ(command()->text(), "sh");
    EXPECT_FALSE(command()->isEnabled());
    EXPECT_FALSE(button("DelItem")->isEnabled());
    EXPECT_TRUE(button("DelParam")->isEnabled());

    // The last entry goes; the parameter stays.
    clickItem(menuItems(), "Editor");
    click("DelItem");
    // The section header remains without keys, and it is what keeps the parameter listed.
    EXPECT_EQ(entryFile(), "[Werkzeuge]\r\n");
    EXPECT_EQ(menuItems()->count(), 0);
    EXPECT_EQ(texts(parameters()), QStringList{"Werkzeuge"});
    EXPECT_EQ(selectedText(parameters()), "Werkzeuge");
}

TEST_F(Editing, DeletingAParameterThatWasNeverStoredChangesNoFile) {
    writeEntryFile("[Werkzeuge]\r\nEditor=\"vi\"\r\n");
    openEditor();
    setNextInputQueryAnswer(QStringLiteral("Neu"));
    click("AddParam");
    clickItem(parameters(), "Neu");
    // Neu has no section in the file, so erasing it must leave the other bytes as they are.
    click("DelParam");
    EXPECT_EQ(texts(parameters()), QStringList{"Werkzeuge"});
    EXPECT_EQ(entryFile(), "[Werkzeuge]\r\nEditor=\"vi\"\r\n");
}

TEST_F(Editing, SelectingAnEntryStoresItsCommandLineOnlyWhenTheShownTextDiffers) {
    // A is enclosed in quotes, B holds the same value without them, and C holds another value
    // without them.
    writeEntryFile("[W]\r\nA=\"x\"\r\nB=x\r\nC=plain\r\n");
    openEditor();
    clickItem(parameters(), "W");

    // The edit goes from empty to "x", which stores A again, but in the form it already has.
    clickItem(menuItems(), "A");
    EXPECT_EQ(command()->text(), "x");
    // B holds the shown text, so nothing is written and its hand-made form stays.
    clickItem(menuItems(), "B");
    EXPECT_EQ(entryFile(), "[W]\r\nA=\"x\"\r\nB=x\r\nC=plain\r\n");
    // C differs: its command line is stored again, now enclosed.
    clickItem(menuItems(), "C");
    EXPECT_EQ(command()->text(), "plain");
    EXPECT_EQ(entryFile(), "[W]\r\nA=\"x\"\r\nB=x\r\nC=\"plain\"\r\n");

    // A new entry selected while the edit shows text is stored at once, empty.
    setNextInputQueryAnswer(QStringLiteral("N"));
    click("AddItem");
    // N has no stored value, so the edit goes from "plain" to empty, and that change stores the
    // entry. In the first test the edit was empty already, so selecting a new entry wrote nothing.
    clickItem(menuItems(), "N");
    EXPECT_EQ(command()->text(), "");
    EXPECT_EQ(entryFile(), "[W]\r\nA=\"x\"\r\nB=x\r\nC=\"plain\"\r\nN=\"\"\r\n");
}

TEST_F(Editing, ALongCommandLineIsNeverShortenedByTheWriteBack) {
    // 10 + 40000 = 40010 characters, more than the 32767 a QLineEdit takes by default. Selecting
    // the entry stores the shown text again, so a cut in the edit would also cut the file.
    const QByteArray longLine = QByteArray("/bin/tool ") + QByteArray(40000, 'a');
    writeEntryFile("[W]\r\nLang=" + longLine + "\r\n");
    openEditor();
    clickItem(parameters(), "W");
    clickItem(menuItems(), "Lang");
    EXPECT_EQ(command()->text().size(), longLine.size());
    const QByteArray stored = entryFile();
    // Compared inside EXPECT_TRUE so that a failure prints the size and not 40000 characters.
    EXPECT_TRUE(stored == "[W]\r\nLang=\"" + longLine + "\"\r\n") << stored.size() << " bytes";
}

struct BrowseCase {
    // The path the dialog returns, followed by the text the edit must then show.
    const char* chosen;
    const char* shown;
};

class Browse : public EditorTest, public ::testing::WithParamInterface<BrowseCase> {};

TEST_P(Browse, ReplacesTheCommandLineWithTheChosenPath) {
    writeEntryFile("[W]\r\nTool=\"vi -R datei\"\r\n");
    openEditor();
    clickItem(parameters(), "W");
    clickItem(menuItems(), "Tool");
    OpenDialog::setNextFileName(QString::fromUtf8(GetParam().chosen));
    click("Search");

    const QString shown = QString::fromUtf8(GetParam().shown);
    EXPECT_EQ(command()->text(), shown);
    // The quotes around a path with a space belong to the command line and come on top of the
    // enclosing ones, giving Tool=""/opt/My Tools/tool"". The old arguments "-R datei" go with the
    // old program.
    EXPECT_EQ(entryFile(), "[W]\r\nTool=\"" + shown.toUtf8() + "\"\r\n");
}

// A space makes the path quoted; a tab does not.
INSTANTIATE_TEST_SUITE_P(Paths, Browse,
                         ::testing::Values(BrowseCase{"/usr/bin/tool", "/usr/bin/tool"},
                                           BrowseCase{"/opt/My Tools/tool",
                                                      "\"/opt/My Tools/tool\""},
                                           BrowseCase{"/opt/tab\there", "/opt/tab\there"}));

TEST_F(Editing, BrowseStartsAtTheLastChosenFileAndACancelChangesNothing) {
    writeEntryFile("[W]\r\nTool=\"vi\"\r\n");
    openEditor();
    clickItem(parameters(), "W");
    clickItem(menuItems(), "Tool");
    OpenDialog::setNextFileName(QStringLiteral("/usr/bin/erste"));
    click("Search");
    OpenDialog::setNextFileName(std::nullopt);
    click("Search");
    // The second dialog was opened at the file chosen in the first one, and its cancel left edit
    // and file alone.
    EXPECT_EQ(OpenDialog::lastStartFile(), "/usr/bin/erste");
    EXPECT_EQ(command()->text(), "/usr/bin/erste");
    EXPECT_EQ(entryFile(), "[W]\r\nTool=\"/usr/bin/erste\"\r\n");

    // Another dialog object of the run starts there too.
    OpenDialog other;
    OpenDialog::setNextFileName(QStringLiteral("/usr/bin/zweite"));
    EXPECT_TRUE(other.execute(nullptr));
    // The cancelled dialog did not change the remembered file, so this one also starts at "erste";
    // "zweite" is only its result.
    EXPECT_EQ(OpenDialog::lastStartFile(), "/usr/bin/erste");
    EXPECT_EQ(other.fileName(), "/usr/bin/zweite");
}

} // namespace
