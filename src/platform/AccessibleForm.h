#pragma once

#include <QAccessible>
#include <QString>
#include <functional>

class QWidget;

// Tells assistive technology what a top-level form is. A plain QWidget window passes for a
// "filler" without a role a screen reader names; a form given the role of a window or dialog
// is announced as one, with its title as its name, and a dialog's description (its texts) is
// read as it opens. Best called before the form is first shown.
void setAccessibleForm(QWidget* form, QAccessible::Role role,
                       std::function<QString()> description = {});
