#pragma once

#include <QString>
#include <optional>

class QWidget;

// Asks for one line of text in a small modal dialog with "OK" and "Abbrechen". `value` is
// shown selected; on OK it takes the edit's text as typed and the result is true.
bool InputQuery(const QString& caption, const QString& prompt, QString& value,
                QWidget* parent = nullptr);

// Test seam: the next dialog is not shown; it records its prompt and value and answers
// with `text` (OK) or nothing (Abbrechen). Answers queue up, one per dialog, so a test can
// answer a whole add loop in advance.
struct InputQueryCall {
    QString caption;
    QString prompt;
    QString value;
};
void setNextInputQueryAnswer(std::optional<QString> text);
QList<InputQueryCall>& inputQueryCalls();
