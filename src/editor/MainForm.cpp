#include "editor/MainForm.h"

#include "about/InfoDlg.h"
#include "editor/InputQuery.h"
#include "editor/SortedListBox.h"
#include "launcher/AnnounceMenu.h"
#include "launcher/KeySort.h"
#include "launcher/MenuCall.h"
#include "launcher/PopupMenuMode.h"
#include "platform/AccessibleForm.h"
#include "platform/Application.h"
#include "platform/CommandLine.h"
#include "pointer/PointerMenu.h"
#include "platform/WindowMenu.h"
#include "store/IniDocument.h"
#include "store/IniFile.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <limits>

namespace {

template <class Widget> Widget* named(Widget* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QToolButton* speedButton(QWidget* parent, const char* name, const QString& glyph, QPoint pos) {
    auto* button = named(new QToolButton(parent), name);
    button->setGeometry(pos.x(), pos.y(), 23, 22);
    // The style shrinks an icon to the button's face; the picture is meant to be shown at
    // its own size with only its middle visible, so it is cut to the face instead.
    const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    const QSize face = button->size() - QSize(2 * frame, 2 * frame);
    const QPixmap picture(glyph);
    QRect middle(QPoint(), face.boundedTo(picture.size()));
    middle.moveCenter(picture.rect().center());
    button->setIcon(QIcon(picture.copy(middle)));
    button->setIconSize(middle.size());
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The buttons take no focus, so a screen reader meets them only when reviewing the window:
// their names say what they do, and their descriptions the key that does it from the focus.
void describe(QToolButton* button, const QString& name, const QString& key) {
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setAccessibleDescription(key);
}

// `key` in `widget` (or a child of it) clicks `button`, which does nothing while it is
// disabled: the key does exactly what the button does.
void clickOnKey(QWidget* widget, const QKeySequence& key, QToolButton* button) {
    auto* shortcut = new QShortcut(key, widget);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, &QToolButton::click);
}

QListWidget* listBox(QWidget* parent, const char* name, QPoint pos) {
    auto* list = named(new QListWidget(parent), name);
    list->setGeometry(pos.x(), pos.y(), 137, 233);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    return list;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, QRect geometry,
              QWidget* buddy) {
    auto* label = named(new QLabel(text, parent), name);
    label->setGeometry(geometry);
    label->setBuddy(buddy);
    // The layout's sizes fit its own font; a label grows with its text in any other, so
    // the caption's end (its colon) is never cut off.
    label->resize(label->sizeHint().expandedTo(geometry.size()));
    return label;
}

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    createComponents();
    Application::guarded([this] { FormCreate(); });
}

TForm1::~TForm1() {
    FormDestroy();
}

void TForm1::createComponents() {
    setWindowTitle(QStringLiteral("Einträge hinzufügen"));
    // A fixed size alone leaves Windows a sizing frame and a maximise command.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(633, 289);

    PM = named(new QMenu(this), "PM");
    VirtualTimer = named(new QTimer(this), "VirtualTimer");
    VirtualTimer->setInterval(1);
    connect(VirtualTimer, &QTimer::timeout, this,
            Application::handler([this] { VirtualTimerTimer(); }));
}

// The editor's controls are made only for the editor: the popup never shows them, and
// making them cost the popup more time than everything else it does before the menu.
void TForm1::createEditorControls() {
    setAccessibleForm(this, QAccessible::Window);
    SystemMenu = new WindowMenu(this, [this](int command) {
        Application::guarded([this, command] { WMSysCommand(command); });
    });
    SystemMenu->setObjectName(QStringLiteral("SystemMenu"));
    SystemMenu->install();
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial")});
    font.setPixelSize(11);
    setFont(font);

    Parameters = listBox(this, "Parameters", {16, 40});
    MenuItems = listBox(this, "MenuItems", {184, 40});
    Command = named(new QLineEdit(this), "Command");
    Command->setGeometry(352, 40, 241, 21);
    // The edit's own limit would cut a longer stored command line on display, and the
    // write-back on selection would then store the cut text.
    Command->setMaxLength(std::numeric_limits<int>::max());
    Command->setEnabled(false);
    Label1 = label(this, "Label1", QStringLiteral("&Parameter:"), {16, 16, 51, 13}, Parameters);
    Label2 = label(this, "Label2", QStringLiteral("Menü&einträge:"), {184, 16, 68, 13}, MenuItems);
    Label2->setEnabled(false);
    CommandLabel =
        label(this, "CommandLabel", QStringLiteral("Befehls&zeile:"), {352, 16, 59, 13}, Command);
    CommandLabel->setEnabled(false);

    const QString addGlyph = QStringLiteral(":/glyphs/add.png");
    const QString deleteGlyph = QStringLiteral(":/glyphs/delete.png");
    AddParam = speedButton(this, "AddParam", addGlyph, {104, 16});
    DelParam = speedButton(this, "DelParam", deleteGlyph, {128, 16});
    AddItem = speedButton(this, "AddItem", addGlyph, {272, 16});
    DelItem = speedButton(this, "DelItem", deleteGlyph, {296, 16});
    Search = speedButton(this, "Search", QStringLiteral(":/glyphs/browse.png"), {600, 40});
    for (QWidget* w : {static_cast<QWidget*>(DelParam), static_cast<QWidget*>(AddItem),
                       static_cast<QWidget*>(DelItem), static_cast<QWidget*>(Search)})
        w->setEnabled(false);

    setTabOrder(Parameters, MenuItems);
    setTabOrder(MenuItems, Command);

    // A list's accessible name is its own, not its label's.
    Parameters->setAccessibleName(QStringLiteral("Parameter"));
    MenuItems->setAccessibleName(QStringLiteral("Menüeinträge"));
    describe(AddParam, QStringLiteral("Parameter hinzufügen"),
             QStringLiteral("Einfg in der Liste der Parameter"));
    describe(DelParam, QStringLiteral("Parameter löschen"),
             QStringLiteral("Entf in der Liste der Parameter"));
    describe(AddItem, QStringLiteral("Menüeintrag hinzufügen"),
             QStringLiteral("Einfg in der Liste der Menüeinträge"));
    describe(DelItem, QStringLiteral("Menüeintrag löschen"),
             QStringLiteral("Entf in der Liste der Menüeinträge"));
    describe(Search, QStringLiteral("Programm auswählen"),
             QStringLiteral("Strg+O in der Befehlszeile"));
    clickOnKey(Parameters, Qt::Key_Insert, AddParam);
    clickOnKey(Parameters, Qt::Key_Delete, DelParam);
    clickOnKey(MenuItems, Qt::Key_Insert, AddItem);
    clickOnKey(MenuItems, Qt::Key_Delete, DelItem);
    clickOnKey(Command, QKeySequence(Qt::CTRL | Qt::Key_O), Search);

    connect(Parameters, &QListWidget::itemSelectionChanged, this,
            Application::handler([this] { ParametersClick(); }));
    connect(MenuItems, &QListWidget::itemSelectionChanged, this,
            Application::handler([this] { MenuItemsClick(); }));
    connect(Command, &QLineEdit::textChanged, this,
            Application::handler([this] { CommandChange(); }));
    connect(AddParam, &QToolButton::clicked, this,
            Application::handler([this] { AddParamClick(); }));
    connect(DelParam, &QToolButton::clicked, this,
            Application::handler([this] { DelParamClick(); }));
    connect(AddItem, &QToolButton::clicked, this, Application::handler([this] { AddItemClick(); }));
    connect(DelItem, &QToolButton::clicked, this, Application::handler([this] { DelItemClick(); }));
    connect(Search, &QToolButton::clicked, this, Application::handler([this] { SearchClick(); }));
}

void TForm1::FormCreate() {
    m_iniFile = std::make_unique<IniFile>(entryFileLocation(ParamStr(0)));
    // A section exists when it holds a key, so its key list decides the mode and fills
    // the menu from one read of the file: the popup waits for every read.
    QStringList keys;
    if (ParamCount() > 0)
        keys = m_iniFile->ReadSection(ParamStr(1));
    if (!keys.isEmpty())
        popupBranch(std::move(keys));
    else
        editorBranch();
}

void TForm1::popupBranch(QStringList keys) {
    sortKeys(keys);
    Application::setShowMainForm(false);
    buildPopupItems(*PM, keys, [this](QAction* item) {
        Application::guarded([this, item] { MenuCall(item); });
    });
    keys.clear();
    announceMenu(*PM, ParamStr(1));
    execAtPointer(*PM);
    Application::processMessages();
    VirtualTimer->start();
}

void TForm1::editorBranch() {
    createEditorControls();
    setWindowIcon(Application::icon());
    SystemMenu->appendItem(SC_INFO, QStringLiteral("&Info"));
    SortedListBox::fill(*Parameters, m_iniFile->ReadSections());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->geometry().center());
        move(frame.topLeft());
    }
}

void TForm1::MenuCall(QAction* sender) {
    ::MenuCall(*m_iniFile, ParamStr(1), *sender);
}

void TForm1::FormDestroy() {
    m_iniFile.reset();
}

void TForm1::VirtualTimerTimer() {
    Application::terminate();
}

void TForm1::UpdateControls() {
    DelParam->setEnabled(SortedListBox::selected(*Parameters).has_value());
    MenuItems->setEnabled(DelParam->isEnabled());
    Label2->setEnabled(DelParam->isEnabled());
    AddItem->setEnabled(DelParam->isEnabled());
    DelItem->setEnabled(AddItem->isEnabled() && SortedListBox::selected(*MenuItems).has_value());
    Command->setEnabled(DelItem->isEnabled());
    CommandLabel->setEnabled(Command->isEnabled());
    Search->setEnabled(DelItem->isEnabled());
}

void TForm1::ParametersClick() {
    if (const auto parameter = SortedListBox::selected(*Parameters))
        SortedListBox::fill(*MenuItems, m_iniFile->ReadSection(*parameter));
    UpdateControls();
}

void TForm1::MenuItemsClick() {
    UpdateControls();
    const auto entry = SortedListBox::selected(*MenuItems);
    const auto parameter = SortedListBox::selected(*Parameters);
    if (!entry || !parameter)
        return;
    Command->setText(m_iniFile->ReadString(*parameter, *entry, QString()));
}

void TForm1::addName(QListWidget* list, const QString& caption, const QString& firstPrompt) {
    QString prompt = firstPrompt;
    QString value;
    for (;;) {
        if (!InputQuery(caption, prompt, value, this))
            return;
        if (!value.isEmpty() && !SortedListBox::containsIgnoringCase(*list, value) &&
            (list == Parameters ? canStoreSectionName(value) : canStoreKeyName(value)))
            break;
        prompt = QStringLiteral("Der angegebene Parameter ist ungültig.");
    }
    SortedListBox::insert(*list, value);
}

void TForm1::AddParamClick() {
    addName(Parameters, QStringLiteral("Parameter"),
            QStringLiteral("Geben Sie den neuen Parameter an."));
}

void TForm1::AddItemClick() {
    addName(MenuItems, QStringLiteral("Menüeintrag"),
            QStringLiteral("Geben Sie den neuen Eintrag an."));
}

void TForm1::DelParamClick() {
    const auto parameter = SortedListBox::selected(*Parameters);
    if (!parameter)
        return;
    m_iniFile->EraseSection(*parameter);
    SortedListBox::removeSelected(*Parameters);
    ParametersClick();
}

void TForm1::DelItemClick() {
    const auto parameter = SortedListBox::selected(*Parameters);
    const auto entry = SortedListBox::selected(*MenuItems);
    if (!parameter || !entry)
        return;
    m_iniFile->DeleteKey(*parameter, *entry);
    SortedListBox::removeSelected(*MenuItems);
    MenuItemsClick();
}

void TForm1::SearchClick() {
    if (!ODialog.execute(this))
        return;
    const QString path = ODialog.fileName();
    Command->setText(path.contains(u' ') ? u'"' + path + u'"' : path);
}

void TForm1::CommandChange() {
    const auto parameter = SortedListBox::selected(*Parameters);
    const auto entry = SortedListBox::selected(*MenuItems);
    if (!parameter || !entry)
        return;
    m_iniFile->WriteString(*parameter, *entry, u'"' + Command->text() + u'"');
}

// The window menu's commands come to the window itself where the platform has a window
// menu of its own.
bool TForm1::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    if (SystemMenu && SystemMenu->handleNativeEvent(eventType, message, result))
        return true;
    return QWidget::nativeEvent(eventType, message, result);
}

void TForm1::WMSysCommand(int command) {
    WindowMenu::handleStandardCommand(this, command);
    if (command == SC_INFO)
        ShowInfo(Application::title(), QStringLiteral("2001"), Application::icon(), this);
}
