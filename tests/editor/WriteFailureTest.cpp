/*
 * Checks what the editor does when its entry file cannot be written. SetUp makes the file
 * read-only, opens the form and selects an item, which already provokes one refused write; each
 * test then starts with that item selected and no message recorded. Steps expected to show an
 * error set the answer beforehand, because the box appears during the click or key press.
 */
#include "EditorFixture.h"

#include <QDir>
#include <QFileInfo>

namespace {

class WriteFailure : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        m_expectMessages = true;
        // The content must be in place before the write permission goes, as this helper opens the
        // file for writing.
        writeEntryFile(file);
        // The owner's write bit is what counts, so this holds for root as well.
        QFile::setPermissions(entryPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        openEditor();
        clickItem(parameters(), "Werkzeuge");
        // The selection stores the command line again, which the file refuses.
        MessageBox::setNextAnswer(0);
        clickItem(menuItems(), "Editor");
        expectOneWriteError();
        EXPECT_EQ(command()->text(), "vi");
        EXPECT_EQ(entryFile(), file);
    }

    void expectOneWriteError() {
        ASSERT_EQ(MessageBox::answered().size(), 1);
        const MessageBox::Request& box = MessageBox::answered().front();
        EXPECT_EQ(box.caption, "Tarnello");
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        const QString path = QDir::toNativeSeparators(QFileInfo(entryPath()).absoluteFilePath());
        EXPECT_EQ(box.text, "In " + path + " kann nicht geschrieben werden.");
        // Emptied so that the next call counts only the boxes shown after this one.
        MessageBox::clearAnswered();
    }

    const QByteArray file = "[Werkzeuge]\r\nEditor=\"vi\"\r\nShell=\"sh\"\r\n";
};

TEST_F(WriteFailure, TypingShowsTheErrorKeepsTheTextAndTheNextChangeWritesItWhole) {
    MessageBox::setNextAnswer(0);
    QTest::keyClick(command(), Qt::Key_M);
    expectOneWriteError();
    EXPECT_EQ(command()->text(), "vim");
    EXPECT_TRUE(command()->isEnabled());
    EXPECT_EQ(entryFile(), file);

    QFile::setPermissions(entryPath(), QFile::ReadOwner | QFile::WriteOwner);
    // The file must gain both letters: vi became vim in the refused write, and this key makes it
    // vimx. Saving only the latest keystroke would lose the m.
    QTest::keyClick(command(), Qt::Key_X);
    EXPECT_EQ(entryFile(), "[Werkzeuge]\r\nEditor=\"vimx\"\r\nShell=\"sh\"\r\n");
}

TEST_F(WriteFailure, DeletingAParameterKeepsItListedAndSelected) {
    MessageBox::setNextAnswer(0);
    click("DelParam");
    expectOneWriteError();
    // A parameter whose deletion fails stays in the list, so the list still agrees with the file.
    EXPECT_EQ(texts(parameters()), QStringList{"Werkzeuge"});
    EXPECT_EQ(selectedText(parameters()), "Werkzeuge");
    EXPECT_TRUE(button("DelParam")->isEnabled());
    EXPECT_EQ(entryFile(), file);
}

TEST_F(WriteFailure, AFailedKeyDeletionIsNotReported) {
    // No answer is prepared, since no box may appear. Unlike a parameter, the item leaves the list
    // although the file still holds it.
    click("DelItem");
    EXPECT_TRUE(MessageBox::answered().isEmpty());
    EXPECT_EQ(texts(menuItems()), QStringList{"Shell"});
    EXPECT_EQ(entryFile(), file);
}

} // namespace
