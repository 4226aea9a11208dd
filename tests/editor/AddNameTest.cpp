/*
 * Checks how the editor takes new parameter and entry names: which it refuses, where it lists an
 * accepted one, and how long a name lasts without a command line. Answers to the input prompt are
 * queued before the click that opens it, and std::nullopt stands for a cancel. A refused name
 * brings the prompt up again, so a test of a refusal ends its queue with a cancel. Afterwards the
 * recorded prompts, the lists and the bytes of the entry file are compared.
 */
#include "EditorFixture.h"

namespace {

const QString parameterPrompt = QStringLiteral("Geben Sie den neuen Parameter an.");
const QString entryPrompt = QStringLiteral("Geben Sie den neuen Eintrag an.");
const QString rejected = QStringLiteral("Der angegebene Parameter ist ungültig.");
const QByteArray werkzeuge = "[Werkzeuge]\r\nEditor=\"vi\"\r\n";

using AddName = EditorTest;

TEST_F(AddName, RejectsEmptyAndExistingParametersUntilTheUserCancels) {
    writeEntryFile(werkzeuge);
    openEditor();
    setNextInputQueryAnswer(QString());
    // Differs from the stored section only in case, which still counts as a duplicate.
    setNextInputQueryAnswer(QStringLiteral("werkzeuge"));
    setNextInputQueryAnswer(std::nullopt);
    click("AddParam");

    const auto& calls = inputQueryCalls();
    // One prompt for the click and one after each of the two refusals; the cancel ends the loop.
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].caption, "Parameter");
    EXPECT_EQ(calls[0].prompt, parameterPrompt);
    EXPECT_EQ(calls[0].value, "");
    EXPECT_EQ(calls[1].prompt, rejected);
    EXPECT_EQ(calls[1].value, "");
    EXPECT_EQ(calls[2].caption, "Parameter");
    EXPECT_EQ(calls[2].prompt, rejected);
    EXPECT_EQ(calls[2].value, "werkzeuge") << "the rejected text is shown again";
    EXPECT_EQ(texts(parameters()), QStringList{"Werkzeuge"});
    EXPECT_EQ(entryFile(), werkzeuge);
}

TEST_F(AddName, RejectsAnExistingEntryWithTheSamePrompt) {
    writeEntryFile(werkzeuge);
    openEditor();
    clickItem(parameters(), "Werkzeuge");
    setNextInputQueryAnswer(QStringLiteral("EDITOR"));
    setNextInputQueryAnswer(std::nullopt);
    click("AddItem");

    const auto& calls = inputQueryCalls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].caption, QStringLiteral("Menüeintrag"));
    EXPECT_EQ(calls[0].prompt, entryPrompt);
    EXPECT_EQ(calls[1].prompt, rejected);
    EXPECT_EQ(texts(menuItems()), QStringList{"Editor"});
    EXPECT_EQ(entryFile(), werkzeuge);
}

// Names the entry file cannot store and read back as themselves are refused like an empty
// one; everything it can hold is listed as typed.
struct NameCase {
    // True adds the name as an entry under Werkzeuge, false as a parameter.
    bool entry;
    const char* name;
    bool accepted;
};

class AddNames : public EditorTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(AddNames, AcceptsWhatTheFileCanHold) {
    const NameCase& c = GetParam();
    writeEntryFile(werkzeuge);
    openEditor();
    QListWidget* list = parameters();
    if (c.entry) {
        clickItem(parameters(), "Werkzeuge");
        list = menuItems();
    }
    const QStringList before = texts(list);
    setNextInputQueryAnswer(QString::fromUtf8(c.name));
    // The refusal asks a second time, and this cancel answers it.
    if (!c.accepted)
        setNextInputQueryAnswer(std::nullopt);
    click(c.entry ? "AddItem" : "AddParam");

    // Has to be an ASSERT, because the refused branch reads the second call.
    ASSERT_EQ(inputQueryCalls().size(), c.accepted ? 1 : 2);
    if (c.accepted) {
        EXPECT_TRUE(texts(list).contains(QString::fromUtf8(c.name)));
        EXPECT_EQ(texts(list).size(), before.size() + 1);
    } else {
        EXPECT_EQ(inputQueryCalls()[1].prompt, rejected);
        EXPECT_EQ(texts(list), before);
    }
    EXPECT_EQ(entryFile(), werkzeuge) << "adding writes nothing";
}

// In a key line the first "=" ends the name, and a leading "[" or ";" would turn the line into a
// section header or a comment. Entries therefore refuse these, while "a=b" and "[Klammer]" pass as
// section names. A line break would split either kind of line, and " vorn" would not keep its
// leading blank when read back.
INSTANTIATE_TEST_SUITE_P(
    Names, AddNames,
    ::testing::Values(NameCase{false, "Neu Zwei", true}, NameCase{false, "[Klammer]", true},
                      NameCase{false, "a=b", true}, NameCase{true, "a=b", false},
                      NameCase{true, "Mit Blank", true}, NameCase{true, "x]", true},
                      NameCase{true, "[x", false}, NameCase{true, ";aus", false},
                      NameCase{false, "zwei\nZeilen", false},
                      NameCase{true, "zwei\r\nZeilen", false}, NameCase{false, "   ", false},
                      NameCase{true, " vorn", false}));

TEST_F(AddName, InsertsAtTheSortedPlaceAndKeepsTheSelection) {
    writeEntryFile("[Werkzeuge]\r\nEditor=\"vi\"\r\n[beta]\r\nb=\"1\"\r\n");
    openEditor();
    clickItem(parameters(), "Werkzeuge");
    setNextInputQueryAnswer(QStringLiteral("alpha"));
    click("AddParam");
    setNextInputQueryAnswer(QStringLiteral("Zeta"));
    click("AddParam");

    // Sorting ignores case; by character code, Werkzeuge and Zeta would come before alpha.
    // Inserting alpha moves Werkzeuge from row 1 to row 2, so the selection has to follow the item
    // and not the row number.
    EXPECT_EQ(texts(parameters()), (QStringList{"alpha", "beta", "Werkzeuge", "Zeta"}));
    EXPECT_EQ(selectedText(parameters()), "Werkzeuge");
    EXPECT_EQ(texts(menuItems()), QStringList{"Editor"});
    EXPECT_TRUE(button("AddItem")->isEnabled());
    EXPECT_FALSE(button("DelItem")->isEnabled());
}

TEST_F(AddName, AnEntryNameMayStandUnderAnotherParameter) {
    writeEntryFile("[Werkzeuge]\r\nEditor=\"vi\"\r\n[Spiele]\r\nx=\"y\"\r\n");
    openEditor();
    clickItem(parameters(), "Spiele");
    setNextInputQueryAnswer(QStringLiteral("editor"));
    click("AddItem");
    // A single prompt means the name was accepted at once: duplicates are looked for only under
    // the selected parameter, although Werkzeuge already has an Editor.
    EXPECT_EQ(inputQueryCalls().size(), 1);
    EXPECT_EQ(texts(menuItems()), (QStringList{"editor", "x"}));
}

TEST_F(AddName, NamesWithoutACommandLineAreNotKept) {
    writeEntryFile(werkzeuge);
    openEditor();
    setNextInputQueryAnswer(QStringLiteral("Neu"));
    click("AddParam");
    clickItem(parameters(), "Werkzeuge");
    setNextInputQueryAnswer(QStringLiteral("Shell"));
    click("AddItem");
    EXPECT_EQ(texts(menuItems()), (QStringList{"Editor", "Shell"}));

    // Selecting a parameter fills the entry list from the file. Shell was never stored, so it is
    // gone when Werkzeuge is selected again, while Neu stays listed until the window is closed.
    clickItem(parameters(), "Neu");
    EXPECT_EQ(menuItems()->count(), 0);
    clickItem(parameters(), "Werkzeuge");
    EXPECT_EQ(texts(menuItems()), QStringList{"Editor"});
    EXPECT_EQ(entryFile(), werkzeuge);

    // The next start lists only what the file holds.
    m_form.reset();
    openEditor();
    EXPECT_EQ(texts(parameters()), QStringList{"Werkzeuge"});
}

} // namespace
