/*
 * The constructor of one static object does the work: it makes and enters the directory, sets the
 * environment Qt reads later and installs the message handler. The directory's name stays in a
 * global, for workDir() and for the removal at exit. If no directory can be made, the name stays
 * empty, HOME and XDG_CONFIG_HOME are left alone and nothing is removed.
 */
#include "testsupport.h"

#include <QByteArray>
#include <QDir>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

QString g_workDir;
QtMessageHandler g_previous = nullptr;

void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Signals and slots are connected by their signatures as strings, so a typo
    // only shows as this warning: treat it as a failure.
    if (type == QtWarningMsg
        && (message.contains(QLatin1String("QObject::connect"))
            || message.contains(QLatin1String("QObject::disconnect")))) {
        std::fprintf(stderr, "FAIL: connect warning: %s\n", qPrintable(message));
        std::fflush(stderr);
        std::abort();
    }
    if (g_previous)
        g_previous(type, context, message);
}

void removeWorkDir()
{
    if (!g_workDir.isEmpty()) {
        // The process still stands in the directory it is about to remove, so it leaves first.
        if (::chdir("/") == 0)
            QDir(g_workDir).removeRecursively();
    }
}

struct Setup
{
    Setup()
    {
        QByteArray base = qgetenv("TMPDIR");
        if (base.isEmpty())
            base = "/tmp";
        QByteArray pattern = base + "/px920-test-XXXXXX";
        if (char *dir = ::mkdtemp(pattern.data())) {
            g_workDir = QString::fromLocal8Bit(dir);
            if (::chdir(dir) != 0)
                std::fprintf(stderr, "cannot enter %s\n", dir);
            const QByteArray config = QByteArray(dir) + "/config";
            ::setenv("XDG_CONFIG_HOME", config.constData(), 1);
            ::setenv("HOME", dir, 1);
            // Registered after g_workDir was constructed, so it runs before that string is
            // destroyed.
            std::atexit(removeWorkDir);
        }
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        g_previous = qInstallMessageHandler(handler);
    }
};

Setup g_setup;

} // namespace

QString TestSupport::workDir()
{
    return g_workDir;
}
