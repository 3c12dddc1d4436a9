#ifndef WDEVRECODER_H
#define WDEVRECODER_H

#include "wdevselector.h"

// "Регистратор": the selector of the codec's recorder output on its first
// record (radio 1 receive and transmit, then radio 2); the second record is
// fixed and rewritten on every save. While "Контроль" is down, every change
// sends the whole first record (Id 12).
class WDevRecoder : public WDevSelector
{
    Q_OBJECT

public:
    WDevRecoder(QWidget *parent, int id, TDevLink *link, const TSection &first,
                const TSection &second, int level);

    // The second record's bytes.
    static QByteArray fixedRecord();

public slots:
    void slDefault() override;
    void slTest(int k);
    void slTmr();

protected:
    bool store() override;

private:
    TSection second;
};

#endif // WDEVRECODER_H
