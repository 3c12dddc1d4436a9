// px920-emu [--port N] [--user U --password P] [--trace-rate N] [--trace-size S]
//           [--flood MODE [--flood-delay MS]]:
// serves the emulated R-740's network protocol on 127.0.0.1 until stopped
// (Ctrl-C), one line per request it answers, and one per live codec packet
// with the registers it set. While the program traces, the
// controller captures a steady stream of made-up frames on the sources that
// are on (Ethernet/IPv4/UDP/RTP on the LAN sources). A flood (ids, random,
// udp) makes it a hostile controller once a session has set up RTP (see
// temuflood.h).

#include "temuflood.h"
#include "temumodel.h"
#include "temunet.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <mutex>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int stopPipe[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    if (::write(stopPipe[1], &c, 1) < 0) {
        // nothing to do: the loop may already be ending
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("px920-emu"));

    // Ctrl-C and SIGTERM end the event loop, so the server closes in order.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, stopPipe) != 0)
        return 1;
    QSocketNotifier stopper(stopPipe[0], QSocketNotifier::Read);
    QObject::connect(&stopper, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Serves an emulated R-740 controller on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption portOption(
        QStringLiteral("port"), QStringLiteral("TCP port (default 30100; 0 picks a free one)."),
        QStringLiteral("N"), QStringLiteral("30100"));
    const QCommandLineOption userOption(QStringLiteral("user"), QStringLiteral("Login user name."),
                                        QStringLiteral("U"));
    const QCommandLineOption passwordOption(QStringLiteral("password"),
                                            QStringLiteral("Login password."), QStringLiteral("P"));
    const QCommandLineOption rateOption(
        QStringLiteral("trace-rate"),
        QStringLiteral(
            "Trace frames captured a second (default 10; 0 none; \"max\" one per poll)."),
        QStringLiteral("N"), QStringLiteral("10"));
    const QCommandLineOption sizeOption(
        QStringLiteral("trace-size"),
        QStringLiteral("Trace frame length in bytes, \"full\" (as long as a reply carries) or "
                       "\"varied\" (the default)."),
        QStringLiteral("S"), QStringLiteral("varied"));
    const QCommandLineOption floodOption(
        QStringLiteral("flood"),
        QStringLiteral("Hostile traffic at full speed: ids, random or udp (default none)."),
        QStringLiteral("MODE"), QStringLiteral("none"));
    const QCommandLineOption delayOption(
        QStringLiteral("flood-delay"),
        QStringLiteral("Milliseconds after a session set up RTP before it is flooded."),
        QStringLiteral("MS"), QStringLiteral("0"));
    parser.addOption(portOption);
    parser.addOption(userOption);
    parser.addOption(passwordOption);
    parser.addOption(rateOption);
    parser.addOption(sizeOption);
    parser.addOption(floodOption);
    parser.addOption(delayOption);
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        std::fprintf(stderr, "px920-emu: bad port \"%s\"\n", qPrintable(parser.value(portOption)));
        return 2;
    }
    bool floodOk = false;
    const TEmuFlood flood = TEmuFlooder::parse(parser.value(floodOption), &floodOk);
    const int floodDelay = parser.value(delayOption).toInt(&ok);
    if (!floodOk || !ok || floodDelay < 0) {
        std::fprintf(stderr, "px920-emu: bad flood \"%s\" or delay \"%s\"\n",
                     qPrintable(parser.value(floodOption)), qPrintable(parser.value(delayOption)));
        return 2;
    }
    if (parser.isSet(userOption) != parser.isSet(passwordOption)) {
        std::fprintf(stderr, "px920-emu: --user and --password go together\n");
        return 2;
    }

    int rate = TEmuTrace::Unlimited;
    if (parser.value(rateOption) != QLatin1String("max")) {
        rate = parser.value(rateOption).toInt(&ok);
        if (!ok || rate < 0) {
            std::fprintf(stderr, "px920-emu: bad trace rate \"%s\"\n",
                         qPrintable(parser.value(rateOption)));
            return 2;
        }
    }
    int size = TEmuTrace::Varied;
    const QString sizeText = parser.value(sizeOption);
    if (sizeText == QLatin1String("full")) {
        size = TEmuTrace::FullSize;
    } else if (sizeText != QLatin1String("varied")) {
        size = sizeText.toInt(&ok);
        if (!ok || size < 1) {
            std::fprintf(stderr, "px920-emu: bad trace size \"%s\"\n", qPrintable(sizeText));
            return 2;
        }
    }

    TEmuModel model;
    model.setTraceTraffic(rate, size);
    if (parser.isSet(userOption))
        model.setCredentials(parser.value(userOption), parser.value(passwordOption));

    std::mutex out;
    TEmuNet net(model);
    const auto print = [&out](const QString &line) {
        const std::lock_guard<std::mutex> lock(out);
        std::fprintf(stdout, "%s\n", qPrintable(line));
        std::fflush(stdout);
    };
    net.setLineSink(print);
    model.setCodecSink(print);
    net.setFlood(flood, floodDelay);
    if (!net.start(quint16(port))) {
        std::fprintf(stderr, "px920-emu: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::fprintf(stdout, "px920-emu: R-740 on 127.0.0.1:%u (RTP on UDP %u)\n", net.port(),
                 net.udpPort());
    std::fflush(stdout);

    const int result = app.exec();
    net.stop();
    return result;
}
