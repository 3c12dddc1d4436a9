#ifndef WDEVOSCILLOSCOPE_H
#define WDEVOSCILLOSCOPE_H

#include "monitor/scope/trms.h"
#include "kit/wwinsub.h"

#include <QList>
#include <QPen>
#include <QPointer>
#include <QRectF>
#include <QStringList>

class QButtonGroup;
class QDial;
class QGraphicsLineItem;
class QGraphicsScene;
class QGraphicsSimpleTextItem;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimer;
class TDevLink;
class TFifoByteArray;
class WDevGraphicsView;
class WRowsArea;

// The oscilloscope of one monitor channel (the page id's index, 0-3): it
// switches the controller's monitor stream of the channel on and off, plots
// every sample of the stream as a trace that sweeps across N sample
// positions, shows the RMS value and drives the controller's test-tone
// generator on the same channel.
//
// The link and its FIFO belong to the main window, which deletes every page
// before the link; both are still guarded, so a window that outlives them
// posts nothing and a queued sgData that arrives late is passed over.
class WDevOscilloscope : public WWinSub
{
    Q_OBJECT

public:
    WDevOscilloscope(QWidget *parent, int id, TDevLink *link);
    ~WDevOscilloscope() override;

    // One chunk of the stream: big-endian signed 16-bit samples, an odd last
    // byte ignored.
    void addSamples16(const QByteArray &chunk);
    static double sampleValue(const uchar *bytes) // the two bytes of one sample
    {
        return double(qint16(quint16(bytes[0] << 8 | bytes[1]))) / 32767.0;
    }

    // What the plot shows, for reading back.
    QString rmsText() const;
    int segmentCount() const { return segments.size(); }
    QLineF segment(int k) const;
    int sampleCounter() const { return counter; }
    QStringList yLabelTexts() const;
    QStringList xLabelTexts() const;
    QRectF visibleRect() const; // the view's rectangle in scene coordinates

public slots:
    void slConnect();
    void slRun(bool on);
    void slData();
    void slLen(int n);
    void slGainX(int g);
    void slGainY(int g);
    void slScaleX(int id);
    void slScaleY(int id);
    void slRst();
    void slFit();
    void slMove(int position);
    void slRms(qreal value);
    void slGenFrq(int code);
    void slGenLvl(int code);
    void slGenTmr();
    void slGenChk(bool on);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    // The button row under the groups keeps their width and place.
    void followControls();
    // The controls go beside the plot where the main window's area is too
    // low for them under it, and back under it where it is not.
    void placeControls();
    QWidget *buildScopeGroup();
    QWidget *buildGeneratorGroup();
    QWidget *buildButtonRow();
    QWidget *buildScaleBox(QButtonGroup *group, const QList<int> &ids, QDial *dial);

    void setMonitor(bool on);
    void setGenerator(quint16 frequency, quint16 level);
    void postMonitor(quint8 op, const uchar *data, quint16 size);
    void showCode(QLineEdit *field, const QString &text);

    void addSample(double x);
    void clearTrace();
    void makeGrid();
    void drawGrid();
    // The decimals of the Y labels: 2 for a gain x scale of 1-9, one more
    // for each power of 10.
    int yDecimals() const;
    void placeRmsLabel();
    // The view grows to where no two of its labels overlap (it never shrinks).
    void fitPlot();
    // Scales the view; a factor of 0 (an empty view) would blank the plot for
    // good, so such a scale is skipped and the next fit corrects the zoom.
    void scaleView(qreal sx, qreal sy);

    QPointer<TDevLink> link;
    quint8 channel;
    quint16 streamCode;
    QPointer<TFifoByteArray> fifo;
    TRms rms;

    QGraphicsScene *scene = nullptr;
    WDevGraphicsView *view = nullptr;
    QList<QGraphicsLineItem *> segments;
    quint16 counter = 0;
    QList<QGraphicsLineItem *> hLines;
    QList<QGraphicsLineItem *> vLines;
    QList<QGraphicsSimpleTextItem *> yLabels;
    QList<QGraphicsSimpleTextItem *> xLabels;
    QGraphicsSimpleTextItem *rmsLabel = nullptr;
    double scaleX = 1.0;
    double scaleY = 1.0;
    QPen tracePen;

    WRowsArea *rowsArea = nullptr; // the plot and the groups
    QGridLayout *plotGrid = nullptr;
    QWidget *plotPanel = nullptr;
    QWidget *controls = nullptr; // the groups
    bool controlsBeside = false;
    bool shown = false; // first shown, and fitted
    QPointer<QWidget> watchedArea; // the main window's area, watched for its size
    QWidget *underControls = nullptr; // the button row's strip below them
    QPushButton *startButton = nullptr;
    QSpinBox *lengthBox = nullptr;
    QLineEdit *textX = nullptr;
    QLineEdit *textY = nullptr;
    QButtonGroup *groupX = nullptr;
    QButtonGroup *groupY = nullptr;
    QDial *gainX = nullptr;
    QDial *gainY = nullptr;
    QGroupBox *generator = nullptr;
    QLineEdit *textFrequency = nullptr;
    QLineEdit *textLevel = nullptr;
    QDial *frequency = nullptr;
    QDial *level = nullptr;
    QTimer *sendTimer = nullptr;
};

#endif // WDEVOSCILLOSCOPE_H
