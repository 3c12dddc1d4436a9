#ifndef DESKTOPMAIN_H
#define DESKTOPMAIN_H

// A test's main with every font resolved at the screen's DPI, as the
// program has it. QTEST_MAIN asks for 96 dpi, which the fonts of graphics
// scenes (and every font measured without a widget) then take whatever the
// screen says, while the widgets follow the screen: under QT_FONT_DPI the
// two would disagree.
//
// PX920_DESKTOP_MAIN: the DPI the environment gives. PX920_DENSE_DESKTOP_MAIN:
// a desktop at 150 %, a logical DPI of 144, unless the environment gives one.

#include <QApplication>
#include <QtTest>

#define PX920_DESKTOP_MAIN(TestObject)                                                             \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        QApplication app(argc, argv);                                                              \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

#define PX920_DENSE_DESKTOP_MAIN(TestObject)                                                       \
    static const bool px920DenseDesktop = [] {                                                     \
        if (!qEnvironmentVariableIsSet("QT_FONT_DPI"))                                             \
            qputenv("QT_FONT_DPI", "144");                                                         \
        return true;                                                                               \
    }();                                                                                           \
    PX920_DESKTOP_MAIN(TestObject)

#endif // DESKTOPMAIN_H
