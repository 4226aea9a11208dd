#pragma once

#include "platform/OpenDialog.h"

#include <QStringList>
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

    // Components, named as in the layout (also their objectName). The editor's controls
    // and its window menu exist only in editor mode.
    QMenu* PM;
    QLabel* Label1 = nullptr;
    QListWidget* Parameters = nullptr;
    QToolButton* AddParam = nullptr;
    QToolButton* DelParam = nullptr;
    QLabel* Label2 = nullptr;
    QListWidget* MenuItems = nullptr;
    QToolButton* AddItem = nullptr;
    QToolButton* DelItem = nullptr;
    QLineEdit* Command = nullptr;
    QLabel* CommandLabel = nullptr;
    QToolButton* Search = nullptr;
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
    WindowMenu* SystemMenu = nullptr;
    // Every command chosen in the window menu arrives here.
    void WMSysCommand(int command);

    const IniFile* iniFile() const { return m_iniFile.get(); }

protected:
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void createComponents();
    void createEditorControls();
    void popupBranch(QStringList keys);
    void editorBranch();
    void addName(QListWidget* list, const QString& caption, const QString& firstPrompt);

    std::unique_ptr<IniFile> m_iniFile;
};
