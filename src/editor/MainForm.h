#pragma once

#include "platform/OpenDialog.h"

#include <QWidget>
#include <memory>

class IniFile;
class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QTimer;
class QToolButton;
class WindowMenu;

// The main window: the popup launcher when started with a parameter that names a section
// with entries, otherwise the editor of the entry file.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Components, named as in the layout (also their objectName).
    QMenu* PM;
    QLabel* Label1;
    QListWidget* Parameters;
    QToolButton* AddParam;
    QToolButton* DelParam;
    QLabel* Label2;
    QListWidget* MenuItems;
    QToolButton* AddItem;
    QToolButton* DelItem;
    QLineEdit* Command;
    QLabel* CommandLabel;
    QToolButton* Search;
    OpenDialog ODialog;
    QTimer* VirtualTimer;

    void FormCreate();
    void MenuCall(QAction* sender);
    void FormDestroy();
    void ParametersClick();
    void AddParamClick();
    void DelParamClick();
    void AddItemClick();
    void DelItemClick();
    void MenuItemsClick();
    void SearchClick();
    void CommandChange();
    void VirtualTimerTimer();
    void UpdateControls();

    // The window menu's command that opens the about dialog.
    static constexpr int SC_INFO = 0xF200;
    WindowMenu* SystemMenu;
    // Every command chosen in the window menu arrives here.
    void WMSysCommand(int command);

    const IniFile* iniFile() const { return m_iniFile.get(); }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void createComponents();
    void popupBranch();
    void editorBranch();
    void addName(QListWidget* list, const QString& caption, const QString& firstPrompt);

    std::unique_ptr<IniFile> m_iniFile;
};
