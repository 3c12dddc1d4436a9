/*
 * Shows an audio stream's receive statistics from a record of four big-endian words. Most rows are
 * filled by showRows from the offsets in the row array; the loss percentage is not in the record,
 * so setData computes it from two of the words and writes it to a label found by key.
 */
#include "wdevreportnetjbuf.h"

#include "kit/ttexts.h"
#include "monitor/report/treporttext.h"

#include <QLabel>

namespace {

enum NetJBufKey {
    KeyLoss = 1,
};

// Used by both the row array and setData, so the counts on the page and the percentage come from
// the same words.
enum : int {
    Decoded = 8,
    Lost = 12,
};

const double NetJBufColumns[] = {0.7, 0.3};

// The widest loss text: 2^32 - 1 frames lost of one decoded.
const char LossWidest[] = "429496729500.0000";

// "Джитттер" has three "т".
const TRepRow NetJBufRows[] = {
    repGroup(NetJBufColumns),
    repTitle("<b><bold>Данные аудио потока</b>"),
    repField("Джитттер принятых пакетов, мсек.:", TRepKind::Fixed16Ms, 0).bigEndian(),
    repTitle("<b><bold>Параметры декодера</b>"),
    repField("Количество декодированных кадров:", TRepKind::Number, Decoded).bigEndian(),
    repField("Средняя загрузка буфера, мсек.:", TRepKind::Fixed16Ms, 4).bigEndian(),
    repField("Количество потерянных кадров:", TRepKind::Number, Lost).bigEndian(),
    repLabel("Среднее значение потерь кадров, %:").withKey(KeyLoss).widest(LossWidest),
};

// Lost frames in percent of the decoded ones, not capped; 0 when none were
// decoded.
QString lossText(quint32 decoded, quint32 lost)
{
    // Converting before multiplying keeps lost * 100 from overflowing 32 bits. With 200 decoded
    // and 5 lost the text is "2.5000".
    const double percent = decoded == 0 ? 0.0 : double(lost) * 100.0 / double(decoded);
    return QString::number(percent, 'f', 4);
}

} // namespace

WDevReportNetJBuf::WDevReportNetJBuf(QWidget *parent, int level)
    : WDevReportPage(parent, level)
{
    buildForm(NetJBufRows);
    setObjectName(tr8("Аудио"));
}

void WDevReportNetJBuf::setData(const uchar *record)
{
    showRows(record);
    // The last argument matches the bigEndian() of the rows; without it the percentage would
    // disagree with the counts above it.
    label(KeyLoss)->setText(lossText(TReportText::word(record, Decoded, 4, true),
                                     TReportText::word(record, Lost, 4, true)));
}
