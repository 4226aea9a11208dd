/*
 * Checks the text built from an exception: a first line with its class, the module and an
 * eight-digit hexadecimal address, then its message.
 */
#include "app/TopLevelError.h"

#include "platform/Registry.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

TEST(TopLevelError, NamesKindModuleAddressAndMessage) {
    const ERegistryException error("Fehler beim Setzen der Daten für 'DisplayName'");
    const QString text = topLevelErrorText(error, "tarnello");
    const QRegularExpression form(
        "^Exception ERegistryException in Modul tarnello bei [0-9A-F]{8}\\.\n"
        "Fehler beim Setzen der Daten für 'DisplayName'\\.$");
    EXPECT_TRUE(form.match(text).hasMatch()) << text.toStdString();
}

TEST(TopLevelError, AddsNoSecondFullStopAndNoneToAnEmptyMessage) {
    EXPECT_TRUE(topLevelErrorText(Exception("Schluss."), "m").endsWith("\nSchluss."));
    // The full stop matched here ends the first line; nothing follows the line break.
    EXPECT_TRUE(topLevelErrorText(Exception(""), "m").endsWith(".\n"));
}

} // namespace
