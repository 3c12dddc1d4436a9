#include "emuconnect.h"
#include "scriptprompter.h"
#include "testpage.h"

#include "emuusb.h"
#include "link/tdevlink.h"
#include "link/tlinkconfig.h"
#include "shell/clogedit.h"
#include "kit/tconfigimage.h"
#include "kit/tpagekind.h"
#include "kit/wwinsub.h"
#include "temumodel.h"

#include <QPointer>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

struct Span
{
    int from;
    int size;
};

// The sections of the image each editor page may write, by page id, as the
// image map lays them out (written out here, not taken from the program).
QMap<int, QList<Span>> pageSections()
{
    QMap<int, QList<Span>> map;
    const int net = 3496;
    map[makePageId(PageBoard)] = {{4, 32}, {7215, 512}, {7728, 12}};
    map[makePageId(PageCodecReg)] = {{40, 40}};
    for (int p = 0; p < 2; ++p) {
        map[makePageId(PageCodecInp, p)] = {{80 + 18 * p, 18}};
        map[makePageId(PageCodecOutL, p)] = {{116 + 10 * p, 10}};
        map[makePageId(PageCodecOutH, p)] = {{136 + 10 * p, 10}};
        map[makePageId(PageRadio, p)] = {{176 + 1596 * p, 1596}};
        map[makePageId(PageEncoder, p)] = {{3368 + 10 * p, 10}, {3408 + 10 * p, 10}};
        map[makePageId(PageEncoderBack, p)] = {{3388 + 10 * p, 10}, {3428 + 10 * p, 10}};
    }
    for (int n = 0; n < 8; ++n)
        map[makePageId(PageDecoder, n)] = {{3448 + 6 * n, 6}};
    map[makePageId(PageNetArp)] = {{net, 2}};
    map[makePageId(PageNetName)] = {{net + 2, 80}};
    map[makePageId(PageUser)] = {{7150, 65}};
    for (int ch = 0; ch < 8; ++ch)
        map[makePageId(PageNetCh, ch)] = {{net + 82 + 293 * ch, 293}};
    // Channel 8 stands for the four service channels; 9-11 write nothing.
    map[makePageId(PageNetCh, 8)] = {{net + 82 + 293 * 8, 4 * 293}};
    for (int ch = 9; ch < 12; ++ch)
        map[makePageId(PageNetCh, ch)] = {};
    map[makePageId(PageNetMux)] = {{7094, 8}};
    map[makePageId(PageMac)] = {{7102, 24}};
    map[makePageId(PagePhy)] = {{7126, 24}};
    map[makePageId(PageRecorder)] = {{156, 10}, {166, 10}};
    return map;
}

// The order the pages run in: the board page first (its serial number names
// the network), then by kind as listed.
QList<int> expectedOrder()
{
    QList<int> ids {makePageId(PageBoard), makePageId(PageCodecReg)};
    for (int p = 0; p < 2; ++p) {
        for (int kind : {19, 21, 22, 18, 23, 24})
            ids << makePageId(kind, p);
    }
    for (int n = 0; n < 8; ++n)
        ids << makePageId(25, n);
    ids << makePageId(10) << makePageId(11) << makePageId(14);
    for (int ch = 0; ch < 12; ++ch)
        ids << makePageId(12, ch);
    ids << makePageId(13) << makePageId(15) << makePageId(16) << makePageId(26);
    return ids;
}

QString topLines(const PX920 *w, int n)
{
    QStringList lines;
    for (const QString &line : w->logEdit()->toPlainText().split('\n').mid(0, n))
        lines << line.section("-> ", 1);
    return lines.join('|');
}

} // namespace

class TstNewConfig : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pagesWriteOnlyTheirSections();
    void createReplacesTheConfiguration();
    void linkReceivesNothing();

private:
    QPointer<PX920> w;
    ScriptPrompter *ask = nullptr;
};

void TstNewConfig::init()
{
    EmuUsb::reset();
    w = new PX920;
    ask = ScriptPrompter::install(w);
}

void TstNewConfig::cleanup()
{
    delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TstNewConfig::pagesWriteOnlyTheirSections()
{
    QCOMPARE(w->defaultPageOrder(), expectedOrder());
    const QMap<int, QList<Span>> sections = pageSections();

    // The bytes each page changed, seen right after it ran. Two markers, so a
    // page whose default equals one still shows.
    QMap<int, QVector<bool>> writtenBy;
    QList<int> built;
    for (const uchar marker : {uchar(0xA5), uchar(0x00)}) {
        // The pages write through a raw pointer: the copies must not share it.
        QByteArray image(TConfigImage::Size, char(marker));
        QByteArray before(image.constData(), image.size());
        built = w->fillDefaultConfig(reinterpret_cast<uchar *>(image.data()), [&](int id) {
            QVector<bool> &written = writtenBy[id];
            written.resize(TConfigImage::Size);
            for (int i = 0; i < image.size(); ++i)
                written[i] = written[i] || image[i] != before[i];
            before = QByteArray(image.constData(), image.size());
        });
        QCOMPARE(image, before); // nothing but the pages writes
    }

    // Built in the fixed order, each page once.
    int at = 0;
    for (int id : built) {
        at = expectedOrder().indexOf(id, at);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("page %1 out of order").arg(id, 0, 16)));
        ++at;
    }

    // Each page against its own sections alone: one that spills into a
    // neighbour's section shows, whether that neighbour was built or not.
    for (int id : built) {
        QVector<bool> own(TConfigImage::Size, false);
        for (const Span &span : sections.value(id)) {
            for (int i = span.from; i < span.from + span.size; ++i)
                own[i] = true;
        }
        const QVector<bool> written = writtenBy.value(id);
        QVERIFY2(written.size() == TConfigImage::Size,
                 qPrintable(QStringLiteral("page %1 not reported").arg(id, 0, 16)));
        bool any = false;
        for (int i = 0; i < TConfigImage::Size; ++i) {
            if (written[i] && !own[i])
                QFAIL(qPrintable(QStringLiteral("page %1 wrote byte %2").arg(id, 0, 16).arg(i)));
            any = any || written[i];
        }
        QVERIFY2(any || sections.value(id).isEmpty(),
                 qPrintable(QStringLiteral("page %1 wrote nothing").arg(id, 0, 16)));
    }

    // Never shown, connected or entered in the open-page map; gone at once.
    QVERIFY(w->openPageIds().isEmpty());
    QVERIFY(w->findChildren<WWinSub *>().isEmpty());
    QCOMPARE(topLines(w, 1), u("Создана новая конфигурация контроллера R-740"));
}

void TstNewConfig::createReplacesTheConfiguration()
{
    int built = 0;
    addTestPages(w, {PageNetMux, PageInfo}, &built);
    auto old = std::make_unique<TConfigImage>();
    std::memset(old->data(), 0x5A, TConfigImage::Size);
    w->installConfig(std::move(old));
    w->slWinOpen(makePageId(PageNetMux));
    w->slWinOpen(makePageId(PageInfo));

    // "Отменить" keeps everything.
    w->slCreate();
    QCOMPARE(ask->take(), QStringList(u("question Создать новую конфигурацию ? [Да|Отменить]")));
    QCOMPARE(w->configData()[100], uchar(0x5A));

    ask->answers << true;
    w->slCreate();
    QVERIFY(w->hasConfig());
    QCOMPARE(w->configData()[100], uchar(0)); // a fresh block, not the old one
    QVERIFY(w->openPageIds().isEmpty()); // every page closed, the about window too
    QVERIFY(w->currentFile().isEmpty());
    QCOMPARE(topLines(w, 2),
             u("Загружена конфигурация контроллера R-740|Создана новая конфигурация "
               "контроллера R-740"));
    ask->take();

    // Without a current file "Сохранить" asks for a name first.
    w->slSave();
    QCOMPARE(ask->take().value(0).section(' ', 0, 0), QStringLiteral("save"));

    // "Закрыть..." asks, also without a configuration.
    ask->answers << true << false;
    w->slShut();
    QVERIFY(!w->hasConfig());
    w->slShut();
    QCOMPARE(ask->take(),
             QStringList({u("question Удалить конфигурацию ? [Дa|Отмена]"),
                          u("question Удалить конфигурацию ? [Дa|Отмена]")}));
}

void TstNewConfig::linkReceivesNothing()
{
    QVERIFY(connectToEmulator(w));
    EmuUsb::model().clearLog();

    ask->answers << true;
    w->slCreate();
    QTest::qWait(100);
    QVERIFY(EmuUsb::model().requests().isEmpty());
    QVERIFY(w->hasConfig());
}

QTEST_MAIN(TstNewConfig)
#include "tst_newconfig.moc"
