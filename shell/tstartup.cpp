#include "tstartup.h"

#include "link/tsecurity.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTextCodec>
#include <QTranslator>

#include <csignal>

namespace TStartup {

std::unique_ptr<QApplication> makeApplication(int &argc, char **argv)
{
#ifdef SIGXFSZ
    // A write past a file-size limit would end the process, unsaved edits and
    // all; ignored, it fails with EFBIG and takes the write's failure path.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    auto app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setOrganizationName(QString::fromUtf8(TSecurity::OrgName));
    QCoreApplication::setApplicationName(QString::fromUtf8(TSecurity::AppName));

    // Qt's own catalogue for the system locale; installed even when it did not load.
    auto *qtTranslator = new QTranslator(app.get());
    qtTranslator->load(QStringLiteral("qtbase_") + QLocale::system().name(),
                       QLibraryInfo::location(QLibraryInfo::TranslationsPath));
    app->installTranslator(qtTranslator);
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    return app;
}

} // namespace TStartup
