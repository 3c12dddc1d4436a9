/*
 * One pin page serves five interface types, each described by a TPinKind built here: the functions
 * offered, the default assignment and the level rules. The page fills eight function and level
 * boxes from it. A changed function goes through the signal mapper to enLvl(), which resets and
 * disables the level of a pin that is off. Loading and saving move one function byte and one level
 * byte per pin.
 */
#include "wdevradiopin.h"

#include "wdevradiomode.h"

#include "kit/tpinlabels.h"
#include "kit/ttexts.h"

#include "layout/tsection.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalMapper>

#include <cstring>

namespace {

// The pin of a connector label.
int pin(const char *label)
{
    // Turns a label into the index used for the boxes and the table. An unknown label stops a
    // debug build; in a release build it yields the first pin.
    for (int i = 0; i < PinCount; ++i) {
        if (std::strcmp(pinLabel(i), label) == 0)
            return i;
    }
    Q_ASSERT_X(false, "pin", label);
    return 0;
}

TPinKind::Function off()
{
    // Has to be first in each function list, because enLvl() recognises an unused pin by row 0.
    return {tr8("Отключен"), 0, true};
}

// "РТТ" in Cyrillic letters.
TPinKind::Function ptt()
{
    return {tr8("Выход, управление") + tr8(" РТТ"), 1, true};
}

TPinKind::Function carrier()
{
    // The false keeps it off the first pin. The inputs of the other kinds are marked the same way,
    // so that pin offers outputs or nothing.
    return {tr8("Вход обнаружения несущей (CSQ/COR)"), 2, false};
}

QList<QPair<int, int>> firstPinPtt(int)
{
    return {{pin("3"), 1}};
}

QList<QPair<int, int>> radioIoDefaults(int model)
{
    switch (model) {
    case 2: // GM
    case 3: // GM350
    case 5: // DM2600
    case 6: // DM4000
        // Values 3 to 6 are channel selection bits 1 to 4 from radioIo(), spread over pins 4, 17,
        // 5 and 18.
        return {{pin("3"), 1}, {pin("4"), 3}, {pin("17"), 4}, {pin("5"), 5}, {pin("18"), 6}};
    case 1: // CM
    case 4: // DM1000
        return {{pin("3"), 1}, {pin("4"), 2}, {pin("17"), 4}, {pin("18"), 5}};
    default:
        return {};
    }
}

QList<QPair<int, int>> repeaterDefaults(int model)
{
    if (model >= 1 && model <= 6)
        return {{pin("3"), 1}, {pin("17"), 2}};
    // With no known model the list is empty and setDefaults() leaves all pins off.
    return {};
}

QList<QPair<int, int>> handsetDefaults(int)
{
    // Values 1 and 9 are the handset's own PTT and HOOK inputs; here 1 is not the output that
    // ptt() describes.
    return {{pin("4"), 1}, {pin("17"), 9}};
}

TPinKind radioIo()
{
    QList<TPinKind::Function> list = {off(), ptt(), carrier()};
    // Values 0 to 2 are taken by the functions above, so channel bits 1 to 6 become 3 to 8.
    for (int bit = 1; bit <= 6; ++bit)
        list << TPinKind::Function {tr8("Выход, выбор канала") + QStringLiteral(", %1 ").arg(bit)
                                        + tr8("разряд"),
                                    bit + 2, true};
    // The flags are positional: resetsOffLevel, levelsAtServiceOnly, handsetRows.
    return {WDevRadioMode::TypeIo, WDevRadioTypePage::ByModel, list, radioIoDefaults, 1.0,
            false, false, false};
}

TPinKind repeater()
{
    return {WDevRadioMode::TypeRepeater, WDevRadioTypePage::ByModel, {off(), ptt(), carrier()},
            repeaterDefaults, 1.0, true, false, false};
}

// The APX and DM radios.
TPinKind radio(int type)
{
    return {type,
            WDevRadioTypePage::Plain,
            {off(), ptt(), {tr8("Вход, сигнал") + QStringLiteral(" CSQ/COR"), 2, false}},
            firstPinPtt,
            0.8,
            false,
            false,
            false};
}

TPinKind handset()
{
    // "PTT" in Latin letters here.
    return {WDevRadioMode::TypeTerminal,
            WDevRadioTypePage::Plain,
            {off(),
             {tr8("Вход сигнала") + QStringLiteral(" PTT"), 1, false},
             {tr8("Вход сигнала") + QStringLiteral(" HOOK"), 9, false}},
            handsetDefaults,
            1.0,
            true,
            true,
            true};
}

QComboBox *newBox(QWidget *grid, const QString &key, int width)
{
    auto *box = new QComboBox(grid);
    box->setObjectName(key);
    box->setFixedSize(width, 20);
    return box;
}

} // namespace

WDevRadioPin::WDevRadioPin(QWidget *parent, int level, const TPinKind &pinKind)
    : WDevRadioTypePage(parent, level, pinKind.type, pinKind.variant)
    , kind(pinKind)
    , mapper(new QSignalMapper(this))
{
    QWidget *grid = createGrid(formBox(), {0.1, 0.6, 0.3});
    const int width = grid->width();
    addGridWidget(grid, 0, new QLabel(QStringLiteral("N\n") + tr8("конт."), grid), Qt::AlignCenter);
    addGridWidget(grid, 1, new QLabel(tr8("Назначение контактов разъема"), grid), Qt::AlignCenter);
    addGridWidget(grid, 2, new QLabel(tr8("Активный\nуровень"), grid), Qt::AlignCenter);
    const int functionWidth = int(0.6 * width - 2);
    const int levelWidth = int((0.3 * width - 2) * kind.levelWidth);
    for (int i = 0; i < Pins; ++i) {
        functions[i] = newBox(grid, QStringLiteral("comboFunction%1").arg(i), functionWidth);
        for (const TPinKind::Function &function : qAsConst(kind.functions)) {
            // The filter leaves the handset's first pin with "Отключен" as its only choice.
            if (i > 0 || function.onFirstPin)
                functions[i]->addItem(function.text, function.value);
        }
        levels[i] = newBox(grid, QStringLiteral("comboLevel%1").arg(i), levelWidth);
        levels[i]->addItem(tr8("Низкий"), 0);
        levels[i]->addItem(tr8("Высокий"), 1);
        addGridWidget(grid, 0, new QLabel(QLatin1String(pinLabel(i)), grid), Qt::AlignCenter);
        addGridWidget(grid, 1, functions[i], Qt::AlignCenter);
        addGridWidget(grid, 2, levels[i], Qt::AlignCenter);
        // Wired after the items are added, so that filling the box does not trigger the level
        // rule.
        mapper->setMapping(functions[i], i);
        connect(functions[i], SIGNAL(currentIndexChanged(int)), mapper, SLOT(map()));
    }
    // These rows are labels only: they have no boxes and nothing in the record.
    if (kind.handsetRows) {
        const char *const rows[][3] = {{"9", "Вход микрофона", " Mic-"},
                                       {"22", "Вход микрофона", " Mic+"},
                                       {"23", "Выход аудио", " Speaker"},
                                       {"11", "Выход аудио", " Handset"}};
        for (const auto &row : rows) {
            addGridWidget(grid, 0, new QLabel(QLatin1String(row[0]), grid), Qt::AlignCenter);
            addGridWidget(grid, 1, new QLabel(tr8(row[1]) + QLatin1String(row[2]), grid),
                          Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    connect(mapper, SIGNAL(mapped(int)), this, SLOT(enLvl(int)));
    addPart(formBox(), grid);
    setObjectName(tr8("Контакты"));
    setDefaults();
}

void WDevRadioPin::enLvl(int pin)
{
    if (pin < 0 || pin >= Pins)
        return;
    const bool off = functions[pin]->currentIndex() == 0;
    if (off)
        levels[pin]->setCurrentIndex(0);
    // A pin in use still has a locked level on the handset page unless the service level is 12.
    levels[pin]->setEnabled(!off && (!kind.levelsAtServiceOnly || serviceLevel() == 12));
}

void WDevRadioPin::setDefaults()
{
    // The defaults list only the pins in use, so all the others must be cleared first.
    for (int i = 0; i < Pins; ++i) {
        setComboValue(functions[i], 0);
        setComboValue(levels[i], 0);
    }
    for (const auto &entry : kind.defaults(model()))
        setComboValue(functions[entry.first], uint(entry.second));
    // A function that stayed the same sent no signal, so the rule is applied to each pin here.
    for (int i = 0; i < Pins; ++i)
        enLvl(i);
}

void WDevRadioPin::loadRecord(const uchar *record)
{
    const TSection table
        = TSection(const_cast<uchar *>(record), ImageLayout::RadioPort::PinTable.end())
              .sub(ImageLayout::RadioPort::PinTable.offset, ImageLayout::RadioPort::PinTable.size);
    // Pin i uses table bytes 2i and 2i + 1. The fourth pin has bytes 6 and 7, which are bytes 8
    // and 9 of the record.
    for (int i = 0; i < Pins; ++i) {
        // A function that changes runs the level rule before the level is shown.
        setComboValue(functions[i], table.u8(2 * i));
        setComboValue(levels[i], table.u8(2 * i + 1));
        // Otherwise a pin that is off but stored with level 1 keeps showing "Высокий" in a
        // disabled box. Repeater and handset pages reset it, so their next save writes 0.
        if (kind.resetsOffLevel)
            enLvl(i);
    }
}

bool WDevRadioPin::storeRecord(uchar *record)
{
    const TSection table
        = TSection(record, ImageLayout::RadioPort::PinTable.end())
              .sub(ImageLayout::RadioPort::PinTable.offset, ImageLayout::RadioPort::PinTable.size);
    for (int i = 0; i < Pins; ++i) {
        // Only the table is written; the rest of the record belongs to other pages and keeps its
        // bytes.
        table.setU8(2 * i, quint8(comboValue(functions[i])));
        table.setU8(2 * i + 1, quint8(comboValue(levels[i])));
    }
    return true;
}

// This class and the four below add no behaviour; they only choose the kind, which the base copies
// into its own member.
WDevRadioApxPin::WDevRadioApxPin(QWidget *parent, int level)
    : WDevRadioPin(parent, level, radio(WDevRadioMode::TypeApx))
{
}

WDevRadioDmPin::WDevRadioDmPin(QWidget *parent, int level)
    : WDevRadioPin(parent, level, radio(WDevRadioMode::TypeDm))
{
}

WDevRadioRepPin::WDevRadioRepPin(QWidget *parent, int level)
    : WDevRadioPin(parent, level, repeater())
{
}

WDevRadioSmPin::WDevRadioSmPin(QWidget *parent, int level)
    : WDevRadioPin(parent, level, radioIo())
{
}

WDevRadioTmPin::WDevRadioTmPin(QWidget *parent, int level)
    : WDevRadioPin(parent, level, handset())
{
}
