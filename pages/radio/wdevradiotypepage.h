#ifndef WDEVRADIOTYPEPAGE_H
#define WDEVRADIOTYPEPAGE_H

#include "kit/wdevpage.h"

// The base of the pages of one interface type in the radio port window (the
// APX, DM, GM, repeater, radio IO, operator position and audio transit pages
// and their pin and channel pages). The radio port window hands every one of
// them the interface word (type | model << 8) through slRad, and the page is
// active only while the word's type is its own:
//
// - Plain: another type disables the form; its own type enables a disabled
//   form and applies the defaults; an enabled form stays as it is.
// - ByModel (pages whose defaults depend on the radio model): the page also
//   remembers the model (NoModel while another type is chosen); its own type
//   with a disabled form or another model enables it, remembers the model
//   and applies the defaults.
//
// A disabled page loads its defaults and reads nothing, and stores nothing
// (which keeps the record's bytes). A derived page builds its controls into
// formBox() and implements setDefaults, loadRecord and storeRecord.
class WDevRadioTypePage : public WDevPage
{
    Q_OBJECT

public:
    enum Variant {
        Plain,
        ByModel,
    };
    enum : int {
        NoModel = 7,
    };

    // Starts disabled, as for another type.
    WDevRadioTypePage(QWidget *parent, int level, int ownType, Variant variant);

    int ownType() const { return type; }
    Variant variant() const { return rule; }
    // The form is enabled: the chosen type is the page's own.
    bool isActive() const;
    // The radio model the defaults were made for (ByModel), else NoModel.
    int model() const { return remembered; }

    void load(const uchar *record) final;
    bool store(uchar *record) final;

public slots:
    void slRad(quint16 word);

protected:
    // The container of the page's controls: a top-aligned vertical layout as
    // wide as the page; its enabled state is the page's active state.
    QWidget *formBox() const { return box; }

    // The page's own load and store while it is active.
    virtual void loadRecord(const uchar *record);
    virtual bool storeRecord(uchar *record);

private:
    int type;
    Variant rule;
    int remembered = NoModel;
    QWidget *box;
};

#endif // WDEVRADIOTYPEPAGE_H
