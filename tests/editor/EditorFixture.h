/*
 * Runs the real editor form in-process against an entry file in a temporary directory. Setup
 * points the executable path there and clears the message box and input query records, which
 * outlive a single test. A test then writes the entry file, calls openEditor, works the controls
 * by their object names and reads the file back. A timer meanwhile turns a modal dialog nobody
 * answered into a failure.
 */
#pragma once

#include "QtPrinters.h"

#include "editor/InputQuery.h"
#include "editor/MainForm.h"
#include "platform/Application.h"
#include "platform/CommandLine.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// The editor on an entry file of the test's own: the executable is placed in a temporary
// directory, so "Executables.ini" beside it is the file the form reads and writes.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        setExecutablePathForTesting(m_dir.filePath(QStringLiteral("tarnello")));
        replaceArguments({});
        Application::setTitle(QStringLiteral("Tarnello"));
        MessageBox::clearAnswered();
        inputQueryCalls().clear();

        // A dialog that a test did not answer through a seam would wait for a user forever.
        QObject::connect(&m_watchdog, &QTimer::timeout, [] {
            // The timer also fires inside a modal dialog's own event loop; closing the dialog ends
            // that loop, so the test fails but goes on.
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "unexpected modal dialog " << modal->windowTitle().toStdString();
                modal->close();
            }
        });
        m_watchdog.start(100);
    }

    void TearDown() override {
        m_watchdog.stop();
        // The form is destroyed while the executable path still leads to the temporary directory.
        m_form.reset();
        // Undoes a write protection that a test may have set; with no file there the call just
        // fails, unchecked.
        QFile::setPermissions(entryPath(), QFile::ReadOwner | QFile::WriteOwner);
        setExecutablePathForTesting(QString());
        restoreArguments();
        // The message is only evaluated when the check fails, and then the list has an entry, so
        // front() is never called on an empty one.
        EXPECT_TRUE(MessageBox::answered().isEmpty() || m_expectMessages)
            << "unexpected message box " << MessageBox::answered().front().text.toStdString();
        MessageBox::clearAnswered();
    }

    QString entryPath() const { return m_dir.filePath(QStringLiteral("Executables.ini")); }

    // Bytes are written without text translation, so line ends stay as given. A failed ASSERT
    // leaves only this helper; the test itself runs on.
    void writeEntryFile(const QByteArray& bytes) {
        QFile file(entryPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // A file that cannot be opened gives the same empty result as an empty one.
    QByteArray entryFile() const {
        QFile file(entryPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // On a second call the new form is constructed before the old one is destroyed.
    TForm1& openEditor() {
        m_form = std::make_unique<TForm1>();
        m_form->show();
        m_form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_form.get()));
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_form.get()));
        return *m_form;
    }

    // Needs openEditor first. A wrong name or a wrong widget type records a failure and returns
    // null.
    template <class Widget> Widget* control(const char* name) const {
        auto* widget = m_form->findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QListWidget* parameters() const { return control<QListWidget>("Parameters"); }
    QListWidget* menuItems() const { return control<QListWidget>("MenuItems"); }
    QLineEdit* command() const { return control<QLineEdit>("Command"); }
    QToolButton* button(const char* name) const { return control<QToolButton>(name); }

    static QStringList texts(const QListWidget* list) {
        QStringList result;
        for (int row = 0; row < list->count(); ++row)
            result << list->item(row)->text();
        return result;
    }

    static QString selectedText(const QListWidget* list) {
        const auto items = list->selectedItems();
        return items.isEmpty() ? QString() : items.front()->text();
    }

    // A click on the item as a user makes it; Ctrl+click on the selected item deselects it.
    static void clickItem(QListWidget* list, const QString& text,
                          Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const auto found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        // An item scrolled out of view has a rectangle outside the viewport, and the click would
        // miss it.
        list->scrollToItem(found.front());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                          list->visualItemRect(found.front()).center());
    }

    void click(const char* buttonName) { QTest::mouseClick(button(buttonName), Qt::LeftButton); }

    QTemporaryDir m_dir;
    std::unique_ptr<TForm1> m_form;
    QTimer m_watchdog;
    // A test that expects message boxes sets this; it lifts only the check in TearDown, so their
    // texts are the test's to compare.
    bool m_expectMessages = false;
};
