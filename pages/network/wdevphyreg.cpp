#include "wdevphyreg.h"

#include "kit/tform.h"
#include "kit/thex.h"
#include "kit/ttexts.h"
#include "layout/tsection.h"

#include <QLineEdit>
#include <QSignalMapper>

namespace {

const uint AutoMdi = 0x4000; // SWSCR1 bit 14
const uint CrossedMdi = 0x60; // SWSCR3 bits 5 and 6
const int NegShift = 11; // SWSCR1 bits 11-13
const int PwrShift = 6; // PBO bits 6-8

uint fieldOf(uint value, int shift)
{
    return (value >> shift) & 7;
}

uint withField(uint value, int shift, uint field)
{
    return (value & ~(7u << shift)) | ((field & 7) << shift);
}

// SWSCR3 as the mode tab shows the cable mode: a forced cable with one of
// the crossed bits is crossed, with both.
uint shownCrossed(uint s1, uint s3)
{
    return (s1 & AutoMdi) == 0 && (s3 & CrossedMdi) != 0 ? s3 | CrossedMdi : s3;
}

// PBO as the mode tab shows the transmit level.
uint shownPbo(uint p)
{
    return withField(p, PwrShift, WDevPhyPage::shownLevel(fieldOf(p, PwrShift)));
}

// The record, 24 bytes, as the view the form reads and writes.
TSection recordView(const uchar *record)
{
    return TSection(const_cast<uchar *>(record), WDevPhyPage::RecordSize);
}

} // namespace

WDevPhyReg::WDevPhyReg(QWidget *parent, int level)
    : WDevPhyPage(parent, level)
    , form(new TForm(this, level, {0.65, 0.05, 0.3}))
    , mapper(new QSignalMapper(this))
{
    // Shown in this order; each value at bytes 2-3 of its entry.
    const struct
    {
        const char *name;
        Entry entry;
        quint16 byDefault;
    } rows[] = {
        {"SWSCR1", SwScr1, 0xF801}, {"SWSCR2", SwScr2, 0x0004}, {"SWSCR3", SwScr3, 0x0000},
        {"MISR1", Misr1, 0x0020},   {"PHYSCR", PhyScr, 0x010B}, {"PBO", Pbo, 0x0001},
    };
    QList<TField> fields;
    for (const auto &row : rows)
        fields << TField::hex(row.name, tr8(row.name), row.entry * EntrySize + 2, TEncoding::U16,
                              4, 40)
                      .byDefault(row.byDefault);
    form->setTitle(tr8("Регистры") + tr8(" ETHERNET PHY"));
    form->add(fields);
    form->onStore([](const TSection &record) {
        for (int i = 0; i < Entries; ++i)
            record.setU16(i * EntrySize, registerNumber(i));
        return true;
    });

    // Decoded only when whole: the mode tab's answer to a value being typed
    // ("3CD" reads as level 7, which it cannot show) would rewrite it.
    for (const auto &row : rows) {
        QLineEdit *edit = form->control<QLineEdit>(row.name);
        edits[row.entry] = edit;
        THexWholeValue *whole = THexWholeValue::of(edit);
        mapper->setMapping(whole, row.entry);
        connect(whole, SIGNAL(changed()), mapper, SLOT(map()));
    }
    connect(mapper, SIGNAL(mappedInt(int)), this, SLOT(chgReg(int)));
    setObjectName(QStringLiteral("Register"));
    setDefaults();
}

// In record order, not in the order shown: SWSCR3 is decoded against the
// SWSCR1 still shown, and the decoding after SWSCR1 settles the mode tab.
void WDevPhyReg::load(const uchar *record)
{
    const TSection entries = recordView(record);
    for (int entry = 0; entry < Entries; ++entry)
        setValue(Entry(entry), entries.u16(entry * EntrySize + 2));
}

// What is stored is shown: every text as its four digits, so a value still
// being typed is decoded, and brought to what the mode tab shows, as on
// Return.
bool WDevPhyReg::store(uchar *record)
{
    for (int entry = 0; entry < Entries; ++entry)
        setValue(Entry(entry), value(Entry(entry)));
    return form->store(recordView(record));
}

void WDevPhyReg::setDefaults()
{
    form->setDefaults();
}

uint WDevPhyReg::value(Entry entry) const
{
    return hexToInt(edits[entry]->text());
}

// Writing the text shown changes nothing and signals nothing.
void WDevPhyReg::setValue(Entry entry, uint value)
{
    edits[entry]->setText(intToHex(quint16(value)));
}

PhyMdi WDevPhyReg::cableMode() const
{
    if (value(SwScr1) & AutoMdi)
        return PhyMdiAuto;
    return (value(SwScr3) & CrossedMdi) ? PhyMdiCrossed : PhyMdiStraight;
}

// A value the mode tab cannot show is brought to the one it shows whatever
// the mode tab showed before, so that the registers as saved load alike; the
// text rewritten is decoded in its turn.
void WDevPhyReg::chgReg(int entry)
{
    switch (entry) {
    case SwScr3:
    case SwScr1: {
        const uint s3 = shownCrossed(value(SwScr1), value(SwScr3));
        if (s3 != value(SwScr3))
            setValue(SwScr3, s3);
        else
            emit sgMdi(cableMode());
        if (entry == SwScr1)
            emit sgNeg(PhyNeg(fieldOf(value(SwScr1), NegShift)));
        break;
    }
    case Pbo: {
        const uint p = shownPbo(value(Pbo));
        if (p != value(Pbo))
            setValue(Pbo, p);
        else
            emit sgPwr(PhyPwr(fieldOf(p, PwrShift)));
        break;
    }
    default:
        break;
    }
}

// Both new values come from the texts on entry: the first write is decoded
// at once and may come back here through the mode tab before the second.
void WDevPhyReg::slMdi(PhyMdi mode)
{
    const uint s1 = value(SwScr1);
    const uint s3 = value(SwScr3);
    const bool automatic = (s1 & AutoMdi) != 0;
    uint newS1 = s1 & ~AutoMdi;
    uint newS3 = s3 & ~CrossedMdi;
    switch (mode) {
    case PhyMdiAuto:
        if (automatic)
            return;
        newS1 = s1 | AutoMdi;
        break;
    case PhyMdiStraight:
        if (!automatic && (s3 & CrossedMdi) == 0)
            return;
        break;
    case PhyMdiCrossed:
        if (!automatic && (s3 & CrossedMdi) == CrossedMdi)
            return;
        newS3 = s3 | CrossedMdi;
        break;
    default:
        return;
    }
    setValue(SwScr1, newS1);
    setValue(SwScr3, newS3);
}

void WDevPhyReg::slNeg(PhyNeg speed)
{
    const uint s1 = value(SwScr1);
    if (fieldOf(s1, NegShift) != uint(speed))
        setValue(SwScr1, withField(s1, NegShift, uint(speed)));
}

void WDevPhyReg::slPwr(PhyPwr level)
{
    const uint p = value(Pbo);
    if (fieldOf(p, PwrShift) != uint(level))
        setValue(Pbo, withField(p, PwrShift, uint(level)));
}
