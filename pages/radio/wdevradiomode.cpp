/*
 * Converts the radio mode record to controls and back, and keeps the controls consistent with the
 * chosen type. A new type runs slType(), which resets the dependent options, refills the model
 * list and ends in slModel(); that sets the audio level and emits the interface word. slSync()
 * ties the timer to the synchronisation choice. Since these slots overwrite values, load() must
 * set the type first, then the model, then the rest.
 */
#include "wdevradiomode.h"

#include "kit/tfield.h"
#include "kit/tstepped.h"
#include "kit/ttexts.h"

#include "layout/tsection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <cmath>

namespace {

struct Item
{
    QString text;
    uint value;
};

QString series(const char *model)
{
    return tr8("Р/ст серии") + QLatin1String(model);
}

QList<Item> typeItems()
{
    using M = WDevRadioMode;
    // The order is for display only: TypeOff has value 7 but stands first. A row number is
    // therefore not a type, and the slots ignore their row argument and read the combo's value.
    return {{tr8("Отключен"), M::TypeOff},
            {tr8("Транзит аудио"), M::TypeAudio},
            {tr8("Радио") + QStringLiteral(" IO"), M::TypeIo},
            {tr8("Ретраслятор"), M::TypeRepeater},
            {QStringLiteral("MOTOROLA GM"), M::TypeGm},
            {QStringLiteral("MOTOROLA DM"), M::TypeDm},
            {QStringLiteral("MOTOROLA APX"), M::TypeApx},
            {tr8("Терминал"), M::TypeTerminal}};
}

// The device models of an interface type.
QList<Item> modelItems(int type)
{
    // The first entry becomes current when an emptied combo is refilled, so it is also the type's
    // default model: 0 for IO and repeater, 6 for DM.
    const QList<Item> io = {{tr8("Не определен"), 0},     {series(" CM"), 1},
                            {series(" GM"), 2},           {series(" GM350"), 3},
                            {series(" DM1000"), 4},       {series(" DM2600"), 5}};
    switch (type) {
    case WDevRadioMode::TypeIo:
        return io;
    case WDevRadioMode::TypeRepeater:
        return io + QList<Item>({{series(" DM4000"), 6}});
    case WDevRadioMode::TypeDm:
        return {{series(" DM4000"), 6}, {series(" DM2600"), 5}};
    default:
        // The single placeholder has value 0, so slModel() treats these types as having no device
        // model.
        return {{QStringLiteral("--------"), 0}};
    }
}

const QList<Item> &offOn()
{
    static const QList<Item> items = {{tr8("Отключено"), 0}, {tr8("Включено"), 1}};
    return items;
}

QList<Item> levelItems()
{
    QList<Item> items;
    // Values run from 0 to 3 in list order. The record has two bits for them, so a fifth entry
    // would be stored as 0.
    uint value = 0;
    for (const char *mv : {"10 ", "80 ", "350 ", "700 "})
        items << Item {QLatin1String(mv) + tr8("мВ"), value++};
    return items;
}

void fill(QComboBox *combo, const QList<Item> &items)
{
    for (const Item &item : items)
        combo->addItem(item.text, item.value);
}

// A list 20 pixels high, as wide as the widest of the texts it may show.
QComboBox *newCombo(QWidget *parent, const char *key, const QList<Item> &items,
                    const QList<Item> &widest = {})
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(key));
    int text = 0;
    for (const Item &item : items + widest)
        text = qMax(text, combo->fontMetrics().horizontalAdvance(item.text));
    QStyleOptionComboBox option;
    option.initFrom(combo);
    // The style adds its frame and arrow to the text width. The size is then fixed, so items added
    // later do not change it.
    const QSize size = combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option,
                                                        QSize(text, 20), combo);
    combo->setFixedSize(size.width(), 20);
    fill(combo, items);
    return combo;
}

QDoubleSpinBox *placed(QDoubleSpinBox *spin, const char *key)
{
    spin->setObjectName(QLatin1String(key));
    spin->setFixedSize(70, 20);
    return spin;
}

QString label(const char *text)
{
    return tr8(text) + QLatin1Char(':');
}

// Units per volt in the stored threshold: 9.5 V is 38912.
const double VoltUnits = 4096;
// The longest synchronisation time the record keeps as shown (5125 ms).
const int SyncTimerTicks = 164;

} // namespace

WDevRadioMode::WDevRadioMode(QWidget *parent, int level)
    : WDevPage(parent, level)
{
    QWidget *grid = createGrid(this, {0.6, 0.4});
    // The model combo starts empty and is refilled for each type, so its width is measured over
    // the models of all types.
    QList<Item> models;
    for (int type = TypeAudio; type <= TypeOff; ++type)
        models += modelItems(type);
    comboType = newCombo(grid, "comboType", typeItems());
    comboModel = newCombo(grid, "comboModel", {}, models);
    comboPower = newCombo(grid, "comboPower",
                          {{tr8("Отключено"), 2}, {tr8("Включено"), 1},
                           {tr8("Включено при IP связи"), 0}});
    comboNoLink = newCombo(grid, "comboNoLink", offOn());
    comboPowerFrom = newCombo(grid, "comboPowerFrom", offOn());
    // Every tenth of a volt comes back as itself from its 1/4096 V units.
    spinThreshold = placed(new QDoubleSpinBox(grid), "spinThreshold");
    spinThreshold->setDecimals(1);
    // The upper limit is 63488 units, which still fits the 16-bit field.
    spinThreshold->setRange(0, 15.5);
    spinThreshold->setSingleStep(0.1);
    comboLevel = newCombo(grid, "comboLevel", levelItems());
    comboSync = newCombo(grid, "comboSync", offOn());
    spinSyncTimer = placed(newTimerSpin(grid, 0, SyncTimerTicks), "spinSyncTimer");
    addRow(grid, label("Режим интерфейса"), comboType);
    addRow(grid, label("Тип подключаемого устройства"), comboModel);
    addRow(grid, label("Питание для внешнего устройства"), comboPower);
    addRow(grid, label("Управление при отсутствии IP связи"), comboNoLink);
    addRow(grid, label("Питание от внешнего устройства"), comboPowerFrom);
    addRow(grid, tr8("Контроль внешнего питания") + tr8(", 0..15,5V:"), spinThreshold);
    addRow(grid, label("Номинальный уровень аудио выхода"), comboLevel);
    // "C" in a Latin letter.
    addRow(grid, label("Cинхронизации IP каналов"), comboSync);
    addRow(grid, tr8("Таймер синхронизации IP каналов, мс:"), spinSyncTimer);
    addPart(this, grid);

    // The caption takes half the width and the eight channels share the rest: 0.5 + 8 * 0.0625 =
    // 1.
    QList<double> columns = {0.5};
    for (int i = 0; i < RelayCount; ++i)
        columns << 0.5 / RelayCount;
    relayBox = createGrid(this, columns);
    addGridWidget(relayBox, 0, new QLabel(tr8("Включение трансляции"), relayBox), Qt::AlignLeft);
    for (int i = 0; i < RelayCount; ++i)
        addGridWidget(relayBox, i + 1, new QLabel(QString::number(i + 1), relayBox),
                      Qt::AlignHCenter);
    addGridWidget(relayBox, 0, new QLabel(tr8("аудио микрофона на IP каналы:"), relayBox),
                  Qt::AlignLeft);
    for (int i = 0; i < RelayCount; ++i) {
        checkRelay[i] = new QCheckBox(relayBox);
        checkRelay[i]->setObjectName(QStringLiteral("checkRelay%1").arg(i));
        checkRelay[i]->setFixedSize(18, 18);
        addGridWidget(relayBox, i + 1, checkRelay[i], Qt::AlignHCenter);
    }
    addPart(this, relayBox);

    // Connected after all controls are built, because slType() reaches as far as relayBox and the
    // slots it triggers use the level and timer controls.
    connect(comboType, SIGNAL(currentIndexChanged(int)), this, SLOT(slType(int)));
    connect(comboModel, SIGNAL(currentIndexChanged(int)), this, SLOT(slModel(int)));
    connect(comboSync, SIGNAL(currentIndexChanged(int)), this, SLOT(slSync(int)));
    setObjectName(tr8("Режим"));
    setDefaults();
    slType(comboType->currentIndex());
}

quint16 WDevRadioMode::word() const
{
    // A repeater (3) with a DM4000 (6) gives 3 | 6 << 8 = 0x0603.
    return quint16((comboValue(comboType) & 0xFF) | (comboValue(comboModel) & 0xFF) << 8);
}

void WDevRadioMode::setDefaults()
{
    setComboValue(comboType, TypeOff);
    setComboValue(comboNoLink, 1);
    setComboValue(comboPower, 2);
    setComboValue(comboPowerFrom, 0);
    setComboValue(comboLevel, 1);
    spinThreshold->setValue(9.5);
    setComboValue(comboSync, 0);
    spinSyncTimer->setValue(0);
    for (QCheckBox *box : checkRelay)
        box->setChecked(false);
    // Called explicitly, because selecting the item already shown emits no signal. It has the last
    // word on the options it resets: for TypeOff the audio level ends as 0, whatever was set
    // above.
    slType(comboType->currentIndex());
    slSync(comboSync->currentIndex());
}

void WDevRadioMode::slType(int)
{
    // A common starting point, so that the power, threshold and synchronisation choices of the
    // previous type do not survive. The no-link option and the relay ticks are left alone.
    // comboSync is not enabled here, so each case has to decide that itself.
    comboPower->setEnabled(true);
    setComboValue(comboPower, 2);
    comboPowerFrom->setEnabled(true);
    setComboValue(comboPowerFrom, 0);
    spinThreshold->setEnabled(true);
    spinThreshold->setValue(9.5);
    setComboValue(comboSync, 0);
    relayBox->setEnabled(true);
    // Emptying the list and adding its first item both change the current index and so run
    // slModel(). Receivers of sgRad may hear several words for one type change; the last comes
    // from the call at the end.
    comboModel->clear();

    const int type = int(comboValue(comboType));
    fill(comboModel, modelItems(type));
    switch (type) {
    case TypeOff:
        // Disabled controls keep their values and store() still writes them. Disabling relayBox
        // also disables the check boxes inside it.
        for (QWidget *control :
             {static_cast<QWidget *>(comboPower), static_cast<QWidget *>(comboPowerFrom),
              static_cast<QWidget *>(spinThreshold), static_cast<QWidget *>(comboSync),
              relayBox})
            control->setEnabled(false);
        break;
    case TypeAudio:
        spinThreshold->setValue(0);
        spinThreshold->setEnabled(false);
        comboSync->setEnabled(false);
        relayBox->setEnabled(false);
        break;
    case TypeIo:
    case TypeRepeater:
        comboSync->setEnabled(true);
        break;
    case TypeGm:
        // Power is not a choice for this type: the values reset above stay, and the threshold is
        // fixed at 7.5 V.
        comboPower->setEnabled(false);
        comboPowerFrom->setEnabled(false);
        spinThreshold->setValue(7.5);
        spinThreshold->setEnabled(false);
        comboSync->setEnabled(true);
        break;
    case TypeDm:
        setComboValue(comboPowerFrom, 1);
        comboSync->setEnabled(true);
        break;
    case TypeApx:
        setComboValue(comboPowerFrom, 1);
        comboSync->setEnabled(true);
        break;
    case TypeTerminal: {
        setComboValue(comboPower, 1);
        spinThreshold->setValue(0);
        // The terminal's options are shown to everyone but can be edited at service level 12 only.
        const bool service = serviceLevel() == 12;
        for (QWidget *control :
             {static_cast<QWidget *>(comboPower), static_cast<QWidget *>(comboPowerFrom),
              static_cast<QWidget *>(spinThreshold), static_cast<QWidget *>(comboSync),
              relayBox})
            control->setEnabled(service);
        break;
    }
    default:
        break;
    }
    // Runs after the switch, when type and model are both final, to set the level and announce the
    // word.
    slModel(comboModel->currentIndex());
}

void WDevRadioMode::slModel(int)
{
    const quint16 interfaceWord = word();
    const int type = interfaceWord & 0xFF;
    const int model = interfaceWord >> 8;
    bool editable = false;
    uint level = 1;
    // Naming a device model fixes the level at 1 (80 мВ). Without one, IO and repeater start at 1
    // and audio and terminal at 2 (350 мВ), all editable. GM and APX have only the placeholder
    // model and fall to the default case, which keeps the level fixed at 1.
    if (model == 0) {
        switch (type) {
        case TypeIo:
        case TypeRepeater:
            editable = true;
            break;
        case TypeAudio:
        case TypeTerminal:
            editable = true;
            level = 2;
            break;
        case TypeOff:
            level = 0;
            break;
        default:
            break;
        }
    }
    comboLevel->setEnabled(editable);
    setComboValue(comboLevel, level);
    emit sgRad(interfaceWord);
}

void WDevRadioMode::slSync(int)
{
    const bool on = comboValue(comboSync) == 1;
    spinSyncTimer->setEnabled(on);
    // The timer is cleared as well as disabled, so switching synchronisation back on starts from 0
    // and not from the earlier time.
    if (!on)
        spinSyncTimer->setValue(0);
}

void WDevRadioMode::load(const uchar *part)
{
    const TSection record(const_cast<uchar *>(part), PartSize);
    // Setting the type refills the model list and resets options, and setting the model resets the
    // level. In any other order these two lines would overwrite values already loaded.
    setComboValue(comboType, record.u8(OffType));
    setComboValue(comboModel, record.u8(OffModel));
    // For example, 0x92 is no-link 1 (bit 7), level 1 (bits 4-5) and power 2 (bits 0-2), with
    // synchronisation and power from the device off.
    const quint8 options = record.u8(OffOptions);
    setComboValue(comboNoLink, (options >> 7) & 1);
    setComboValue(comboPower, options & 7);
    setComboValue(comboPowerFrom, (options >> 3) & 1);
    setComboValue(comboLevel, (options >> 4) & 3);
    spinThreshold->setValue(record.u16(OffThreshold) / VoltUnits);
    setComboValue(comboSync, (options >> 6) & 1);
    spinSyncTimer->setValue(record.u16(OffSyncTimer) * TimerTickMs);
    // With synchronisation off the timer stores 0, so it shows 0.
    slSync(comboSync->currentIndex());
    // Only the low eight bits have a check box; store() writes the upper byte as 0.
    const quint16 relay = record.u16(OffRelay);
    for (int i = 0; i < RelayCount; ++i)
        checkRelay[i]->setChecked((relay >> i) & 1);
}

bool WDevRadioMode::store(uchar *part)
{
    const TSection record(part, PartSize);
    record.setU8(OffType, quint8(comboValue(comboType)));
    record.setU8(OffModel, quint8(comboValue(comboModel)));
    const bool sync = comboValue(comboSync) & 1;
    record.setU8(OffOptions,
                 quint8((comboValue(comboNoLink) & 1) << 7 | (comboValue(comboPower) & 7)
                        | (comboValue(comboPowerFrom) & 1) << 3 | (comboValue(comboLevel) & 3) << 4
                        | uint(sync) << 6));
    record.setU8(OffZero, 0);
    // The fraction of a unit is dropped: 0.1 V is 409.6 units and is stored as 409, which loads as
    // 0.0999 V and is rounded to 0.1 by the one-decimal box. The cap below matters only if the
    // range is raised, since 16 V would already be 65536.
    const double units = std::floor(spinThreshold->value() * VoltUnits);
    record.setU16(OffThreshold, units > 0xFFFF ? 0xFFFF : quint16(units));
    record.setU16(OffSyncTimer, sync ? quint16(timerTicks(spinSyncTimer->value())) : 0);
    quint16 relay = 0;
    // Channels 1 and 3 ticked give bits 0 and 2, so the word is 5.
    for (int i = 0; i < RelayCount; ++i)
        relay |= quint16(checkRelay[i]->isChecked() ? 1u << i : 0);
    record.setU16(OffRelay, relay);
    return true;
}
