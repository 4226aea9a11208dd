#include "platform/AccessibleForm.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QWidget>
#include <utility>

namespace {

struct FormRole {
    QAccessible::Role role;
    std::function<QString()> description;
};

QHash<const QObject*, FormRole>& forms() {
    static QHash<const QObject*, FormRole> registered;
    return registered;
}

class AccessibleForm : public QAccessibleWidget {
public:
    AccessibleForm(QWidget* form, const FormRole& role)
        : QAccessibleWidget(form, role.role), m_description(role.description) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description && m_description)
            return m_description();
        return QAccessibleWidget::text(t);
    }

private:
    std::function<QString()> m_description;
};

QAccessibleInterface* formFactory(const QString&, QObject* object) {
    const auto found = forms().constFind(object);
    if (found == forms().constEnd() || !object->isWidgetType())
        return nullptr;
    return new AccessibleForm(static_cast<QWidget*>(object), *found);
}

} // namespace

void setAccessibleForm(QWidget* form, QAccessible::Role role,
                       std::function<QString()> description) {
    static const bool installed = [] {
        QAccessible::installFactory(formFactory);
        return true;
    }();
    Q_UNUSED(installed);
    forms().insert(form, {role, std::move(description)});
    QObject::connect(form, &QObject::destroyed, [form] { forms().remove(form); });
    // Qt makes and keeps an object's interface at its first accessibility event, with or
    // without a client on the bus; setting a window's title is one. Such a plain interface
    // gives way to the form's own.
    QAccessibleInterface* cached = QAccessible::queryAccessibleInterface(form);
    if (cached && !dynamic_cast<AccessibleForm*>(cached))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cached));
}
