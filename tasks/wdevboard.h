#ifndef WDEVBOARD_H
#define WDEVBOARD_H

#include "link/tdevident.h"
#include "kit/wwinsub.h"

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
class WDevBoard : public WWinSub
{
    Q_OBJECT

public:
    enum : int { TextSize = 512 }; // the description field at image offset 7215

    WDevBoard(QWidget *parent, int id, uchar *identRec, uchar *boardId, uchar *text, int level);

    // Fills the page from the records, only for an R-740 (device type 5).
    void showData(uchar *boardId, const uchar *text);
    // The default identity and identifier record, an empty description.
    void setDefaults(uchar *boardId);
    // Writes the page back: the identifiers at levels 3 and 12, the description always.
    void storeData(uchar *boardId, uchar *text);

public slots:
    void slSave();
    void slEn(bool on);
    void slTxt();
    void slSn(int value);

private:
    bool editsIds() const { return level == 3 || level == 12; }
    void buildForm();

    TDevIdent ident;
    uchar *brd;
    uchar *txt;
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
