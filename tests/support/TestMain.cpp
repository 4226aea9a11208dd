#include "TestFonts.h"

#include <QApplication>
#include <gtest/gtest.h>

// Widget tests need an application object; without a display they run offscreen.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    prepareTestFonts();
    QApplication app(argc, argv);
    completeTestFonts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
