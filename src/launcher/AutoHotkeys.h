#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// Menu captions mark their accelerator with "&": "&X" underlines X and lets the user pick
// the item by typing it, "&&" shows one "&", an "&" at the very end shows nothing.

// The characters that can become accelerators, compared in ASCII upper case.
inline constexpr QStringView AcceleratorAlphabet = u"1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The caption's own accelerator: the character after the last "&" that does not belong
// to an "&&" pair and is not the caption's last character.
std::optional<QChar> ownAccelerator(QStringView caption);

// Gives the captions that take part (all but "-" and empty ones) distinct accelerators
// from the alphabet where their own marks leave room: an own accelerator is kept when no
// item above took it; otherwise the first free character of the caption is marked, and
// when not every item can be served the items left over are tried first in a new round.
// Returns the rewritten captions, in the same order.
QStringList assignAccelerators(const QStringList& captions);

// Which items stay visible once separators ("-") at either end and all but the last of
// adjacent separators are hidden.
QList<bool> visibleAfterLineReduction(const QStringList& captions);

// The caption as a Qt menu item text that shows and reacts like the caption: Qt takes the
// first mark for the shortcut and underlines every one, so only the mark that counts is
// kept; a dangling "&" at the end is dropped. Only "&" characters are removed.
QString menuItemText(const QString& caption);
