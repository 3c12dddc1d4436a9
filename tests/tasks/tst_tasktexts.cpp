// A task window's status line and title, as the desktop draws them: every
// line of every text the window shows, from the request through each phase
// to its end and its error, stays whole in the window it opened as, and the
// window's title is not shortened.

#include "desktopfont.h"
#include "drawnwhole.h"
#include "taskrig.h"

#include "kit/tconfigimage.h"
#include "tasks/wdevtaskbrd.h"
#include "tasks/wdevtaskdsp.h"
#include "tasks/wdevtaskdspboot.h"
#include "tasks/wdevtaskload.h"
#include "tasks/wdevtaskmcuboot.h"
#include "tasks/wdevtaskmcusoft.h"
#include "tasks/wdevtaskread.h"

#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

TConfigImage g_image;
const QByteArray g_file(64, '\x5A');

struct Task
{
    const char *title; // as the main window names it
    quint16 code;
    std::function<WDevTask *(TDevLink *)> make;
};

const QList<Task> &tasks()
{
    static const QList<Task> all {
        {"Задачи - Прочитать", CmdReadConfig,
         [](TDevLink *l) { return new WDevTaskRead(nullptr, 1, l); }},
        {"Задачи - Записать", CmdWriteConfig,
         [](TDevLink *l) { return new WDevTaskLoad(nullptr, 2, l, g_image.data()); }},
        {"Задачи - Записать ID", CmdWriteIdent,
         [](TDevLink *l) {
             return new WDevTaskBrd(nullptr, 8, l, g_image.section(ImageLayout::BoardId).data(),
                                    ImageLayout::BoardId.size);
         }},
        {"Задачи - Записать DSP ПО", CmdDspSoft,
         [](TDevLink *l) { return new WDevTaskDsp(nullptr, 3, l, g_file); }},
        {"Задачи - Записать DSP ПО", CmdDspBoot,
         [](TDevLink *l) { return new WDevTaskDspBoot(nullptr, 4, l, g_file); }},
        {"Задачи - Записать MCU ПО", CmdMcuSoft,
         [](TDevLink *l) { return new WDevTaskMcuSoft(nullptr, 5, l, g_file); }},
        {"Задачи - Записать Boot ПО", CmdMcuBoot,
         [](TDevLink *l) { return new WDevTaskMcuBoot(nullptr, 6, l, g_file); }},
    };
    return all;
}

} // namespace

class TstTaskTexts : public QObject
{
    Q_OBJECT

private slots:
    void everyTextWhole_data();
    void everyTextWhole();
};

void TstTaskTexts::everyTextWhole_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("task");
    for (int points : DesktopPoints) {
        for (int t = 0; t < tasks().size(); ++t)
            QTest::addRow("%d pt, %s", points, tasks().at(t).title) << points << t;
    }
}

void TstTaskTexts::everyTextWhole()
{
    QFETCH(int, points);
    QFETCH(int, task);
    const DesktopFont font(points);
    TaskRig rig;
    rig.startHeld();
    QMdiArea area;
    area.resize(1000, 600);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    const Task &t = tasks().at(task);
    QStringList faults;

    // A window of the command, judged as each record comes: the status line
    // whole, the title whole, the window as it opened.
    const auto run = [&](const QList<QPair<qint32, qint32>> &records) {
        QPointer<WDevTask> w = t.make(&rig.link);
        w->setWindowTitle(u(t.title));
        area.addSubWindow(w);
        w->show();
        settleLayouts();
        auto *status = w->findChild<QLabel *>(QStringLiteral("status"));
        const QSize opened = w->size();
        for (int i = -1; i < records.size(); ++i) {
            if (i >= 0)
                rig.inject(t.code, records.at(i).first, records.at(i).second);
            settleLayouts();
            if (!status || !drawnWhole().wrapped(status))
                faults << QStringLiteral("\"%1\" cut in %2 x %3")
                              .arg(status ? status->text() : QString())
                              .arg(status ? status->width() : 0)
                              .arg(status ? status->height() : 0);
            if (!drawnWhole().title(w))
                faults << QStringLiteral("the title cut in a window %1 wide").arg(w->width());
            if (w->size() != opened)
                faults << QStringLiteral("the window changed its size at \"%1\"")
                              .arg(w->statusText());
        }
        delete w.data();
    };
    // The models a start record may name: the R-740, a controller in
    // upgrade mode, another one (which the read refuses); then an error.
    for (qint32 type : {0x0501, 0x0000, 0xFF7F})
        run({{StsStart, type}, {StsVerify, 0}, {StsDone, 0}});
    run({{StsError, 0}});
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

PX920_DESKTOP_MAIN(TstTaskTexts)
#include "tst_tasktexts.moc"
