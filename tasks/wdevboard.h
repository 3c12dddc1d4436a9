#ifndef WDEVBOARD_H
#define WDEVBOARD_H

#include "kit/tlevels.h"
#include "kit/wwinsub.h"
#include "layout/tsection.h"
#include "link/tdevident.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// The board information page: what the configuration image knows of the
// controller board (identity record, board identifier record, description
// text), in place on the image. At service levels 3 and 12 the serial number
// and the date are edited and the MAC address follows the serial number; at
// every level the description can be edited after ticking a box. Saving
// writes into the image only. At level 0 the page writes its defaults and asks
// to be closed.
//
// The long identifiers take a row of their own across the value columns, and
// the description box's caption three columns, so that the page keeps its
// 410 x 385 frame with the fonts of a Linux desktop; the description editor is
// as wide as the grid above it.
class WDevBoard : public WWinSub
{
    Q_OBJECT

public:
    enum : int { TextSize = 512 }; // the description field at image offset 7215
    // The levels that edit the serial number and the date.
    static constexpr TLevels IdLevels = levels({3, 12});

    // The identity record, the board identifier record and the description
    // text (of which the page uses the first TextSize bytes).
    WDevBoard(QWidget *parent, int id, const TSection &identRec, const TSection &boardId,
              const TSection &text, int level);

    // Fills the page from the records, only for an R-740 (device type 5); for
    // another type the page's edits are disabled, as nothing would be stored.
    void showData(const TSection &boardId, const TSection &text);
    // The default identity and identifier record, an empty description.
    void setDefaults(const TSection &boardId);
    // Writes the page back: the identifiers at levels 3 and 12, the description always.
    void storeData(const TSection &boardId, const TSection &text);

public slots:
    void slSave();
    void slEn(bool on);
    void slTxt();
    void slSn(int value);

private:
    bool editsIds() const { return levelIn(IdLevels, level); }
    void buildForm();

    TDevIdent ident;
    TSection brd;
    TSection txt;
    int level;
    // Only what was shown is stored: a page of another controller type shows
    // nothing and its button only closes.
    bool shown = false;
    bool cutting = false;

    QLabel *lblMac;
    QLabel *lblModel;
    QLabel *lblDsp;
    QLabel *lblDspChip;
    QLabel *lblDspDie;
    QLabel *lblMcu;
    QLabel *lblMcuUid;
    QLabel *lblDate;
    QLabel *lblSerial;
    QDateEdit *edDate;
    QSpinBox *spSerial;
    QCheckBox *chkText;
    QPlainTextEdit *edText;
    QPushButton *btnSave;
};

#endif // WDEVBOARD_H
