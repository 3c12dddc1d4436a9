// A task window's status line and title, as the desktop draws them: every
// line of every text the window shows, from the request through each phase
// to its end and its error, stays whole in the window it opened as, and the
// window's title is not shortened.

#include "desktopfont.h"
#include "drawnwhole.h"
#include "pagerig.h"
#include "taskrig.h"

#include "kit/ttreegroup.h"
#include "tasks/taskpages.h"

#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QtTest>

namespace {

struct Task
{
    QString title; // as the main window names it
    int id;
};

const TPageRegistry &taskRows()
{
    static const TPageRegistry rows = [] {
        TPageRegistry made;
        registerTaskPages(made);
        return made;
    }();
    return rows;
}

// The task window an id opens on the link, or null where it opens none.
WDevTask *openTask(int id, TDevLink *link, pagerig::Image &image)
{
    pagerig::Host host(nullptr, link, image.view(), 1);
    WWinSub *page = taskRows().row(pageKind(id))->maker(host, id);
    auto *task = qobject_cast<WDevTask *>(page);
    if (!task)
        delete page;
    return task;
}

// Every item of the tasks group whose row opens a task window (not the
// reset, which asks and sends).
const QList<Task> &tasks()
{
    static const QList<Task> all = [] {
        QList<Task> found;
        pagerig::Image image(QByteArray(ImageLayout::Image.size, '\0'));
        const QString group = treeGroups().at(GroupTasks).text;
        for (const TPageRow *row : taskRows().rows()) {
            for (const TTreePlace &place : row->treePlaces) {
                if (place.group != GroupTasks || !row->maker)
                    continue;
                const int id = makePageId(row->kind, place.index);
                if (WDevTask *task = openTask(id, nullptr, image)) {
                    delete task;
                    found << Task {group + QStringLiteral(" - ") + place.text, id};
                }
            }
        }
        return found;
    }();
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
    QVERIFY(!tasks().isEmpty());
    for (int points : DesktopPoints) {
        for (int t = 0; t < tasks().size(); ++t) {
            QTest::addRow("%d pt, %s (kind %d)", points, qPrintable(tasks().at(t).title),
                          pageKind(tasks().at(t).id))
                << points << t;
        }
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
    pagerig::Image image(QByteArray(ImageLayout::Image.size, '\0'));
    QStringList faults;

    // A window of the command, judged as each record comes: the status line
    // whole, the title whole, the window as it opened.
    const auto run = [&](const QList<QPair<qint32, qint32>> &records) {
        QPointer<WDevTask> w = openTask(t.id, &rig.link, image);
        w->setWindowTitle(t.title);
        area.addSubWindow(w);
        w->show();
        settleLayouts();
        auto *status = w->findChild<QLabel *>(QStringLiteral("status"));
        const QSize opened = w->size();
        for (int i = -1; i < records.size(); ++i) {
            if (i >= 0)
                rig.inject(w->commandCode(), records.at(i).first, records.at(i).second);
            settleLayouts();
            if (!status || !drawnWhole().wrapped(status))
                faults << QStringLiteral("\"%1\" cut in %2 x %3")
                              .arg(status ? status->text() : QString())
                              .arg(status ? status->width() : 0)
                              .arg(status ? status->height() : 0);
            if (!drawnWhole().title(w))
                faults << QStringLiteral("the title cut in a window %1 wide").arg(w->width());
            if (w->size() != opened)
                faults
                    << QStringLiteral("the window changed its size at \"%1\"").arg(w->statusText());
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
