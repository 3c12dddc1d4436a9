#ifndef WDEVRADIOPIN_H
#define WDEVRADIOPIN_H

#include "wdevradiotypepage.h"

#include <QList>
#include <QPair>
#include <QString>

class QComboBox;
class QSignalMapper;

// What one interface type's pin page offers: the functions of a pin, its
// default assignment, and how its level boxes behave.
struct TPinKind
{
    struct Function
    {
        QString text;
        int value;
        bool onFirstPin; // pin "3" offers it too
    };

    int type;
    WDevRadioTypePage::Variant variant;
    QList<Function> functions; // the first is "Отключен" (0)
    // The default (pin, function) pairs, by the remembered radio model.
    QList<QPair<int, int>> (*defaults)(int model);
    double levelWidth; // of the level column
    bool resetsOffLevel; // a loaded "Отключен" pin's level becomes "Низкий"
    bool levelsAtServiceOnly; // level boxes editable at service level 12 only
    bool handsetRows; // the four fixed rows of the handset's pins
};

// "Контакты": the connector pin table of a type record (bytes 2-17): for each
// of the eight configurable pins, in the pin label order, its function and
// the level at which it is active. A pin that is "Отключен" has no level to
// choose: its level box is disabled and set to "Низкий" when the function is
// chosen (a stored level stays shown until then on most kinds). Values the
// lists do not hold load as the first item and are stored as 0.
class WDevRadioPin : public WDevRadioTypePage
{
    Q_OBJECT

public:
    WDevRadioPin(QWidget *parent, int level, const TPinKind &kind);

    void setDefaults() override;

    QComboBox *functionBox(int pin) const { return functions[pin]; }
    QComboBox *levelBox(int pin) const { return levels[pin]; }

protected:
    void loadRecord(const uchar *record) override;
    bool storeRecord(uchar *record) override;

private slots:
    // The level rule of one pin.
    void enLvl(int pin);

private:
    enum : int {
        Pins = 8,
    };

    TPinKind kind;
    QSignalMapper *mapper;
    QComboBox *functions[Pins];
    QComboBox *levels[Pins];
};

// The members, one per interface type wired to the connector.
class WDevRadioApxPin : public WDevRadioPin
{
public:
    WDevRadioApxPin(QWidget *parent, int level);
};

class WDevRadioDmPin : public WDevRadioPin
{
public:
    WDevRadioDmPin(QWidget *parent, int level);
};

class WDevRadioRepPin : public WDevRadioPin
{
public:
    WDevRadioRepPin(QWidget *parent, int level);
};

class WDevRadioSmPin : public WDevRadioPin
{
public:
    WDevRadioSmPin(QWidget *parent, int level);
};

class WDevRadioTmPin : public WDevRadioPin
{
public:
    WDevRadioTmPin(QWidget *parent, int level);
};

#endif // WDEVRADIOPIN_H
