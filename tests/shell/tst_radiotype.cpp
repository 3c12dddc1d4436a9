#include "shell/px920.h"

#include "kit/tconfigimage.h"
#include "kit/tpagekind.h"
#include "kit/tradiotype.h"
#include "kit/wwinsub.h"
#include "layout/timagelayout.h"
#include "pages/audio/wdevcodecinp.h"
#include "pages/audio/wdevcodecinppga.h"

#include <QPointer>
#include <QtTest>

#include <memory>

namespace {

// Stands in for the radio port window: it says its interface word changed.
class RadioSource : public WWinSub, public TRadioTypeSource
{
    Q_OBJECT

public:
    RadioSource(QWidget *parent, int id)
        : WWinSub(parent, id, 200, 120)
    {
    }
    quint16 radioType() const override { return word; }
    void change(quint16 newWord)
    {
        word = newWord;
        emit sgDev(pageId());
    }

signals:
    void sgDev(int id);

private:
    quint16 word = TConfigImage::NoRadio;
};

} // namespace

// The interface word of a radio port reaches the audio windows of that port:
// from the image when they open, from the radio port window when it changes.
class TstRadioType : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openingPassesThePortsWord();
    void radioWindowChangeReachesItsPortOnly();

private:
    quint16 inputWord(int port) const
    {
        auto *win = dynamic_cast<WDevCodecInp *>(w->openPage(makePageId(PageCodecInp, port)));
        return win ? win->inputPage()->radioType() : 0xFFFF;
    }

    QPointer<PX920> w;
};

void TstRadioType::init()
{
    w = new PX920;
    w->setPageFactory(PageRadio, [this](int id, int) -> WWinSub * {
        return new RadioSource(w, id);
    });
    auto image = std::make_unique<TConfigImage>();
    // Port 0: operator position; port 1: repeater of model 3.
    image->data()[ImageLayout::Radio.at(0).offset] = 6;
    image->data()[ImageLayout::Radio.at(1).offset] = 3;
    image->data()[ImageLayout::Radio.at(1).offset + 1] = 3;
    w->installConfig(std::move(image));
    w->setServiceLevel(1);
}

void TstRadioType::cleanup()
{
    delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TstRadioType::openingPassesThePortsWord()
{
    w->slWinOpen(makePageId(PageCodecInp, 0));
    w->slWinOpen(makePageId(PageCodecInp, 1));
    QCOMPARE(inputWord(0), quint16(0x0006));
    QCOMPARE(inputWord(1), quint16(0x0303));
}

void TstRadioType::radioWindowChangeReachesItsPortOnly()
{
    w->slWinOpen(makePageId(PageCodecInp, 0));
    w->slWinOpen(makePageId(PageCodecInp, 1));
    w->slWinOpen(makePageId(PageRadio, 1));
    auto *radio = dynamic_cast<RadioSource *>(w->openPage(makePageId(PageRadio, 1)));
    QVERIFY(radio);
    radio->change(0x0002);
    QCOMPARE(inputWord(1), quint16(0x0002));
    QCOMPARE(inputWord(0), quint16(0x0006));
}

QTEST_MAIN(TstRadioType)
#include "tst_radiotype.moc"
