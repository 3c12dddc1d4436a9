/*
 * Specialises the codec selector for the recorder output: it supplies the source titles and
 * register numbers, passes control changes to the live control as words to mark, and on a save
 * writes the first record before overwriting the second.
 */
#include "wdevrecoder.h"

#include "kit/ttexts.h"

#include <QIcon>
#include <QSignalMapper>

namespace {

const quint8 Registers[WDevSelector::Words] = {0x3C, 0x3D, 0x3F, 0x40, 0x41};

QStringList titles()
{
    QStringList out;
    for (const char *suffix : {" 1 RX", " 1 TX", " 2 RX", " 2 TX"})
        out << tr8("Радио") + tr8(suffix);
    return out;
}

} // namespace

WDevRecoder::WDevRecoder(QWidget *parent, int id, TDevLink *link, const TSection &first,
                         const TSection &secondRecord, int level)
    : WDevSelector(parent, id, link, first, level, TLiveControl::WholeRecord, titles(), Registers)
    , second(secondRecord)
{
    setWindowIcon(QIcon(QStringLiteral(":/images/recoder.png")));
    // Connected after the base constructor has set its dials to off, so that this initial setting
    // marks no word.
    connect(changes(), SIGNAL(mappedInt(int)), this, SLOT(slTest(int)));
    startOnLink(level);
}

QByteArray WDevRecoder::fixedRecord()
{
    return QByteArray::fromHex("00430044004600470048");
}

void WDevRecoder::slDefault()
{
    for (int i = 0; i < Sources; ++i)
        setSource(i, true, 0);
    setAmplifier(true, 0);
}

void WDevRecoder::slTest(int k)
{
    liveControl()->mark(k);
}

void WDevRecoder::slTmr()
{
    liveControl()->slTest();
}

bool WDevRecoder::store()
{
    WDevSelector::store();
    QByteArray fixed = fixedRecord();
    // The array must outlive this call, since a TSection refers to its bytes.
    second.copyFrom(TSection(fixed));
    return true;
}
