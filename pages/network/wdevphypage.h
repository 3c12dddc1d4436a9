#ifndef WDEVPHYPAGE_H
#define WDEVPHYPAGE_H

#include <QMetaType>
#include <QString>
#include <QWidget>

// The fields that the PHY mode tab shows and the register tab holds in its
// registers; each value is also the item data of the mode tab's choice.
// Values without a choice (a level of 5-7 read from a register) pass as they
// are; the mode tab shows them as shownLevel gives.
enum PhyMdi : int { // cable mode
    PhyMdiAuto = 0,
    PhyMdiStraight = 1,
    PhyMdiCrossed = 2,
};
enum PhyNeg : int { // speed and duplex, 0-7
    PhyNeg10Half = 0,
    PhyNeg10Full = 1,
    PhyNeg100Half = 2,
    PhyNeg100Full = 3,
    PhyNeg10Any = 4,
    PhyNeg100Any = 5,
    PhyNegAnyHalf = 6,
    PhyNegAny = 7,
};
enum PhyPwr : int { // transmit level, by the longest cable it serves
    PhyPwr150m = 0,
    PhyPwr5m = 1,
    PhyPwr80m = 2,
    PhyPwr100m = 3,
    PhyPwr140m = 4, // 5-7: no choice
};
Q_DECLARE_METATYPE(PhyMdi)
Q_DECLARE_METATYPE(PhyNeg)
Q_DECLARE_METATYPE(PhyPwr)

// The base of the PHY window's two tabs. Each works on the whole 24-byte PHY
// register record: six entries of a u16 register number and a u16 value.
// The form helpers are WDevPage's (called on this page).
class WDevPhyPage : public QWidget
{
    Q_OBJECT

public:
    enum : int {
        RecordSize = 24,
        EntrySize = 4,
        Entries = 6,
    };

    WDevPhyPage(QWidget *parent, int level);

    // Fill the controls from the record; the base does nothing.
    virtual void load(const uchar *record);
    // Write the controls into the record; false means invalid input. The base
    // writes nothing.
    virtual bool store(uchar *record);
    // Put the default values into the controls.
    virtual void setDefaults();

    int serviceLevel() const { return level; }

    // Four hexadecimal digits (thex.h).
    static uint hexToInt(const QString &text);
    static QString intToHex(quint16 value);
    // The register of entry index of the record; 0 for no entry.
    static quint16 registerNumber(int index);
    // The level the mode tab shows for a value: a level without a choice
    // shows as the first choice, 5 m.
    static PhyPwr shownLevel(uint level);

private:
    int level;
};

#endif // WDEVPHYPAGE_H
