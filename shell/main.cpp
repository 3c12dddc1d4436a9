#include "shell/px920.h"

#include "link/tsecurity.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTextCodec>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QString::fromUtf8(TSecurity::OrgName));
    QCoreApplication::setApplicationName(QString::fromUtf8(TSecurity::AppName));

    // Qt's own catalogue for the system locale; installed even when it did not load.
    QTranslator qtTranslator;
    qtTranslator.load(QStringLiteral("qtbase_") + QLocale::system().name(),
                      QLibraryInfo::location(QLibraryInfo::TranslationsPath));
    app.installTranslator(&qtTranslator);
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));

    // The window deletes itself when closed; delete it here only when it did not.
    QPointer<PX920> window = new PX920;
    window->show();
    const int code = app.exec();
    delete window.data();
    return code;
}
