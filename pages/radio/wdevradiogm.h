#ifndef WDEVRADIOGM_H
#define WDEVRADIOGM_H

#include "wdevradiotypepage.h"

#include <QByteArray>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// The GM record: the radio's model number, shown decoded to its model and
// band and stored with the model's descriptor; the RX detector and level.
class WDevRadioGm : public WDevRadioTypePage
{
    Q_OBJECT

public:
    enum : int {
        NumberLength = 14,
        DescriptorSize = 8,
    };

    WDevRadioGm(QWidget *parent, int level);

    void setDefaults() override;

    // The label of a model number ("GM360 403-470 МГц"), or the text for a
    // number that names no model.
    static QString modelText(const QString &number);
    // The 8-byte descriptor of a model number; zeros when it names no model.
    static QByteArray descriptor(const QString &number);

public slots:
    void chgModel(const QString &text);

protected:
    void loadRecord(const uchar *record) override;
    bool storeRecord(uchar *record) override;

private:
    QComboBox *rx;
    QSpinBox *level;
    QLineEdit *number;
    QLabel *model;
};

#endif // WDEVRADIOGM_H
