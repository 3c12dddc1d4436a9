#include "wdevoscilloscope.h"

#include "monitor/scope/wdevgraphicsview.h"
#include "kit/ttextfit.h"
#include "kit/ttexts.h"
#include "kit/wrowsarea.h"

#include "link/tdevlink.h"
#include "link/tfifobytearray.h"
#include "link/tpkt.h"
#include "link/tstsrec.h"

#include <QButtonGroup>
#include <QDial>
#include <QEvent>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QtEndian>
#include <QtMath>

#include <cmath>
#include <cstring>

namespace {

const quint16 MonId = 10; // PktMonitor
const quint8 MonOpStream = 0;
const quint8 MonOpGenerator = 2;

const int DefaultLength = 320;
const int MinLength = 10;
const int MaxLength = 32767;
const int RmsBlocks = 10;
const int GridLines = 11;
const int GridCells = GridLines - 1;

const int FrequencyMin = 807;
const int LevelMax = 32767;
const int CodeMax = 32767;
const int CodeSingleStep = 32;
const int CodePageStep = 1024;
const int FrequencyDefault = 8192; // 1000 Hz
const int LevelDefault = 16223; // 0.350
const int SendDelayMs = 250;

const char *const RmsFirstText = "RMS=------ mB";

QString frequencyText(int code)
{
    return QString::number(code * 8000.0 / 65535.0, 'f', 0);
}

QString levelText(int code)
{
    return QString::number(code / 32767.0 / 1.4142135623730951, 'f', 3);
}

// A grid label: a value a hair below zero reads 0, never -0.00.
QString gridText(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    if (!text.startsWith(QLatin1Char('-')))
        return text;
    for (const QChar c : text.midRef(1)) {
        if (c != QLatin1Char('0') && c != QLatin1Char('.'))
            return text;
    }
    return text.mid(1);
}

// Where the desktop's font needs more room than the given width, the control
// grows to show the widest of its texts; padding is what the style puts
// around the text.
int widthFor(const QWidget *w, int width, const QStringList &texts, int padding)
{
    int room = 0;
    for (const QString &text : texts)
        room = qMax(room, w->fontMetrics().horizontalAdvance(text));
    return qMax(width, room + padding);
}

void fitButton(QPushButton *button, int width, int height, const QStringList &texts)
{
    const QStyle *style = button->style();
    const int padding = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
        + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button) + 4;
    button->setFixedSize(widthFor(button, width, texts, padding), height);
}

// A read-only, centred text field.
QLineEdit *newField(QWidget *parent, const QString &text, int width, const QStringList &widest)
{
    auto *field = new QLineEdit(text, parent);
    field->setReadOnly(true);
    field->setAlignment(Qt::AlignCenter);
    const int frame = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field);
    // QLineEdit keeps 2 pixels on each side of its text, and one for the cursor.
    field->setFixedWidth(widthFor(field, width, widest, 2 * frame + 5));
    return field;
}

QDial *newDial(QWidget *parent, int min, int max, int single, int page, double notchTarget)
{
    auto *dial = new QDial(parent);
    dial->setFixedSize(60, 60);
    dial->setRange(min, max);
    dial->setSingleStep(single);
    dial->setPageStep(page);
    dial->setNotchesVisible(true);
    dial->setNotchTarget(notchTarget);
    return dial;
}
} // namespace

WDevOscilloscope::WDevOscilloscope(QWidget *parent, int id, TDevLink *devLink)
    : WWinSub(parent, id, PageWidth, PageHeight)
    , link(devLink)
    , channel(quint8(pageIndex(id)))
    , streamCode(chanCode(ChanMonitor, channel))
    , rms(800, 5)
    , tracePen(QBrush(Qt::red, Qt::SolidPattern), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin)
{
    tracePen.setCosmetic(true);
    if (link)
        fifo = link->fifo(streamCode);
    if (fifo)
        connect(fifo, SIGNAL(sgData()), this, SLOT(slData()));

    setBaseSize(sizeHint());
    setWindowIcon(QIcon(QStringLiteral(":/images/channel.png")));

    buildForm();

    const int n = lengthBox->value();
    scene->setSceneRect(0, 0, n, 2);
    view->setSceneRect(0, 0, 0.99 * scene->width(), 0.99 * scene->height());
    makeGrid();

    rmsLabel = new QGraphicsSimpleTextItem(tr8(RmsFirstText));
    rmsLabel->setZValue(-998);
    rmsLabel->setBrush(QBrush(Qt::magenta, Qt::SolidPattern));
    QFont bold = rmsLabel->font();
    bold.setWeight(QFont::Bold);
    rmsLabel->setFont(bold);
    rmsLabel->setFlag(QGraphicsItem::ItemIgnoresTransformations);
    placeRmsLabel();
    scene->addItem(rmsLabel);
    fitPlot();
    rms.setup(quint32(n), RmsBlocks);
    connect(&rms, SIGNAL(sgCalc(qreal)), this, SLOT(slRms(qreal)));

    adjustSize();
    slRst();

    if (link)
        connect(link, SIGNAL(sgConnect()), this, SLOT(slConnect()));
    slConnect();
}

WDevOscilloscope::~WDevOscilloscope()
{
    // The monitor stream stays as it is; only the tone is switched off.
    if (generator->isChecked())
        setGenerator(0, 0);
    // The children go after this object: nothing they signal may reach it.
    view->disconnect(this);
    if (watchedArea)
        watchedArea->removeEventFilter(this);
}

// --- the form ------------------------------------------------------------------

void WDevOscilloscope::buildForm()
{
    // The plot and the groups scroll where the main window's area is too
    // small for them; the button row stays below, in view, where the
    // controls' grid would hold it.
    auto *content = new QWidget(this);
    auto *frame = new QVBoxLayout(content);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    auto *rows = new QWidget;
    auto *row = new QHBoxLayout(rows);
    row->setContentsMargins(2, 2, 2, 0);
    row->setSpacing(2);
    // The plot with the controls under it, or beside it where the main
    // window's area is too low for both (placeControls).
    plotGrid = new QGridLayout;
    plotGrid->setContentsMargins(0, 0, 0, 0);
    plotGrid->setSpacing(row->spacing());
    row->addLayout(plotGrid);
    row->setAlignment(plotGrid, Qt::AlignTop);

    auto *plot = new QWidget(rows);
    auto *plotBox = new QVBoxLayout(plot);
    plotBox->setContentsMargins(2, 2, 2, 2);
    plotBox->setSpacing(0);
    scene = new QGraphicsScene(this);
    scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    view = new WDevGraphicsView(plot);
    view->setObjectName(QStringLiteral("view"));
    view->setDragMode(QGraphicsView::ScrollHandDrag);
    view->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    view->setBackgroundBrush(QBrush(QColor(152, 240, 168), Qt::SolidPattern));
    view->setScene(scene);
    // The viewport shows the whole scene, a little more than its scrollable
    // part: from its top left corner, so that the grid starts at 0 and +1.
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Each sample moves one small item: the dirty area is kept as one
    // rectangle, not as a region of hundreds of them, whose upkeep cost more
    // than the drawing.
    view->setViewportUpdateMode(QGraphicsView::BoundingRectViewportUpdate);
    // Every item sets the pen and brush it draws with.
    view->setOptimizationFlag(QGraphicsView::DontSavePainterState);
    plotBox->addWidget(view);
    plotGrid->addWidget(plot, 0, 0);
    plotPanel = plot;

    controls = new QWidget(rows);
    auto *grid = new QGridLayout(controls);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(buildScopeGroup(), 0, 0, Qt::AlignTop);
    grid->addWidget(buildGeneratorGroup(), 0, 1, Qt::AlignTop);
    controls->setFixedSize(controls->sizeHint());
    plotGrid->addWidget(controls, 1, 0);
    rowsArea = new WRowsArea(rows);
    frame->addWidget(rowsArea);

    // Under the groups and centred across both, as the controls' second
    // row; as wide as the groups, also once they grew to their texts, and
    // where they are.
    underControls = new QWidget(content);
    auto *buttonRow = new QHBoxLayout(underControls);
    buttonRow->setContentsMargins(row->contentsMargins().left(), 0, 0, 2);
    buttonRow->setSpacing(0);
    buttonRow->addWidget(buildButtonRow(), 0, Qt::AlignCenter);
    frame->addWidget(underControls, 0, Qt::AlignLeft);
    controls->installEventFilter(this);
    followControls();

    setWidget(content);

    connect(view, SIGNAL(fit()), this, SLOT(slFit()));
    connect(view->horizontalScrollBar(), SIGNAL(sliderMoved(int)), this, SLOT(slMove(int)));
    connect(view->verticalScrollBar(), SIGNAL(sliderMoved(int)), this, SLOT(slMove(int)));
}

void WDevOscilloscope::followControls()
{
    QLayout *buttonRow = underControls->layout();
    const QWidget *content = underControls->parentWidget();
    QMargins margins = buttonRow->contentsMargins();
    margins.setLeft(qMax(0, controls->mapTo(content, QPoint()).x()));
    buttonRow->setContentsMargins(margins);
    underControls->setFixedWidth(margins.left() + controls->width());
}

void WDevOscilloscope::placeControls()
{
    const QMdiArea *area = mdiArea();
    if (!area)
        return;
    const QSize room = area->viewport()->size();
    // What the window needs beyond its rows: its frame and title, and the
    // button row below them.
    const QSize around = minimumSizeHint() - widget()->minimumSizeHint()
        + QSize(0, underControls->sizeHint().height());
    const QMargins margins = rowsArea->widget()->layout()->contentsMargins();
    const QSize edges(margins.left() + margins.right(), margins.top() + margins.bottom());
    const QSize plot = plotPanel->minimumSizeHint().expandedTo(plotPanel->minimumSize());
    const int spacing = plotGrid->spacing();
    const QSize under = QSize(qMax(plot.width(), controls->width()),
                              plot.height() + spacing + controls->height())
        + edges + around;
    const QSize beside = QSize(plot.width() + spacing + controls->width(),
                               qMax(plot.height(), controls->height()))
        + edges + around;
    // Under the plot as the form has them, unless the plot and the controls
    // are only seen together beside each other.
    const bool side = under.height() > room.height() && beside.height() <= room.height()
        && beside.width() <= room.width();
    if (side == controlsBeside)
        return;
    controlsBeside = side;
    plotGrid->removeWidget(controls);
    if (side)
        plotGrid->addWidget(controls, 0, 1, Qt::AlignTop);
    else
        plotGrid->addWidget(controls, 1, 0);
    if (!shown)
        return;
    // Moved while open (the area changed): fitted at once, and a window
    // taller than the area, which the controls beside the plot no longer
    // need, comes back inside it.
    TTextFit::fit(this);
    if (side && height() > room.height()) {
        resize(width(), qMax(minimumHeight(), room.height()));
        move(x(), qMax(0, qMin(y(), room.height() - height())));
    }
}

void WDevOscilloscope::showEvent(QShowEvent *event)
{
    // Placed before the first fit, so that the window opens as it stays.
    if (QMdiArea *area = mdiArea()) {
        if (area->viewport() != watchedArea) {
            if (watchedArea)
                watchedArea->removeEventFilter(this);
            watchedArea = area->viewport();
            watchedArea->installEventFilter(this);
        }
    }
    placeControls();
    WWinSub::showEvent(event);
    shown = true;
}

bool WDevOscilloscope::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == controls && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        followControls();
    // The controls grown to their texts, or the main window's area resized:
    // placed again once the layouts that follow have run.
    if ((watched == controls || watched == watchedArea) && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, [this] { placeControls(); });
    return WWinSub::eventFilter(watched, event);
}

QWidget *WDevOscilloscope::buildScaleBox(QButtonGroup *group, const QList<int> &ids, QDial *dial)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto *buttons = new QWidget(box);
    auto *column = new QVBoxLayout(buttons);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    for (int id : ids) {
        auto *radio = new QRadioButton(QStringLiteral("x") + QString::number(id), buttons);
        radio->setObjectName(group->objectName() + QString::number(id));
        radio->setChecked(id == 1);
        group->addButton(radio, id);
        column->addWidget(radio, 0, Qt::AlignLeft);
    }
    buttons->setFixedSize(buttons->sizeHint());
    row->addWidget(buttons);
    dial->setParent(box);
    row->addWidget(dial);
    box->setFixedSize(box->sizeHint());
    return box;
}

QWidget *WDevOscilloscope::buildScopeGroup()
{
    auto *group = new QGroupBox(tr8("Осциллограф"));
    auto *box = new QVBoxLayout(group);
    box->setContentsMargins(2, 5, 0, 5);
    box->setSpacing(4);

    box->addWidget(new QLabel(tr8("Кол-во отсчетов"), group), 0, Qt::AlignCenter);
    lengthBox = new QSpinBox(group);
    lengthBox->setObjectName(QStringLiteral("samples"));
    lengthBox->setRange(MinLength, MaxLength);
    lengthBox->setSingleStep(1);
    lengthBox->setValue(DefaultLength);
    lengthBox->setFixedWidth(qMax(75, lengthBox->sizeHint().width()));
    box->addWidget(lengthBox, 0, Qt::AlignCenter);

    const QStringList widestY {QStringLiteral("Y=1x10000")};
    textY = newField(group, QStringLiteral("Y=1x1"), 75, widestY);
    textY->setObjectName(QStringLiteral("textY"));
    box->addWidget(textY, 0, Qt::AlignCenter);
    groupY = new QButtonGroup(group);
    groupY->setObjectName(QStringLiteral("scaleY"));
    gainY = newDial(group, 1, 100, 1, 10, 1.5);
    gainY->setObjectName(QStringLiteral("gainY"));
    box->addWidget(buildScaleBox(groupY, {1, 10, 100}, gainY), 0, Qt::AlignCenter);

    textX = newField(group, QStringLiteral("X=1x1"), 75, {QStringLiteral("X=1x1000")});
    textX->setObjectName(QStringLiteral("textX"));
    box->addWidget(textX, 0, Qt::AlignCenter);
    groupX = new QButtonGroup(group);
    groupX->setObjectName(QStringLiteral("scaleX"));
    gainX = newDial(group, 1, 100, 1, 10, 1.5);
    gainX->setObjectName(QStringLiteral("gainX"));
    box->addWidget(buildScaleBox(groupX, {1, 10}, gainX), 0, Qt::AlignCenter);

    group->setFixedSize(group->sizeHint());

    connect(lengthBox, SIGNAL(valueChanged(int)), this, SLOT(slLen(int)));
    connect(groupX, SIGNAL(buttonPressed(int)), this, SLOT(slScaleX(int)));
    connect(gainX, SIGNAL(valueChanged(int)), this, SLOT(slGainX(int)));
    connect(groupY, SIGNAL(buttonPressed(int)), this, SLOT(slScaleY(int)));
    connect(gainY, SIGNAL(valueChanged(int)), this, SLOT(slGainY(int)));
    return group;
}

QWidget *WDevOscilloscope::buildGeneratorGroup()
{
    generator = new QGroupBox(tr8("Генератор"));
    generator->setObjectName(QStringLiteral("generator"));
    generator->setCheckable(true);
    generator->setChecked(false);
    auto *box = new QVBoxLayout(generator);
    box->setContentsMargins(2, 5, 2, 5);
    box->setSpacing(4);

    box->addWidget(new QLabel(tr8("Частота, Гц"), generator), 0, Qt::AlignCenter);
    textFrequency = newField(generator, QStringLiteral("100"), 40, {frequencyText(CodeMax)});
    textFrequency->setObjectName(QStringLiteral("textFrequency"));
    box->addWidget(textFrequency, 0, Qt::AlignCenter);
    frequency = newDial(generator, FrequencyMin, CodeMax, CodeSingleStep, CodePageStep, 1.0);
    frequency->setObjectName(QStringLiteral("frequency"));
    box->addWidget(frequency, 0, Qt::AlignCenter);
    box->addSpacing(22);
    box->addWidget(new QLabel(tr8("Уровень, мВ"), generator), 0, Qt::AlignCenter);
    textLevel = newField(generator, QStringLiteral("0"), 40, {levelText(LevelMax)});
    textLevel->setObjectName(QStringLiteral("textLevel"));
    box->addWidget(textLevel, 0, Qt::AlignCenter);
    level = newDial(generator, 0, LevelMax, CodeSingleStep, CodePageStep, 1.0);
    level->setObjectName(QStringLiteral("level"));
    box->addWidget(level, 0, Qt::AlignCenter);

    sendTimer = new QTimer(generator);
    sendTimer->setObjectName(QStringLiteral("sendTimer"));
    sendTimer->setSingleShot(true);
    sendTimer->setInterval(SendDelayMs);

    generator->setFixedSize(generator->sizeHint());

    connect(frequency, SIGNAL(valueChanged(int)), this, SLOT(slGenFrq(int)));
    connect(level, SIGNAL(valueChanged(int)), this, SLOT(slGenLvl(int)));
    connect(sendTimer, SIGNAL(timeout()), this, SLOT(slGenTmr()));
    connect(generator, SIGNAL(toggled(bool)), this, SLOT(slGenChk(bool)));
    return generator;
}

QWidget *WDevOscilloscope::buildButtonRow()
{
    auto *buttons = new QWidget;
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 20, 0, 0);
    row->setSpacing(10);

    startButton = new QPushButton(tr8("Старт"), buttons);
    startButton->setObjectName(QStringLiteral("start"));
    startButton->setCheckable(true);
    fitButton(startButton, 60, 23, {tr8("Старт"), tr8("Стоп")});
    auto *reset = new QPushButton(tr8("Сброс"), buttons);
    reset->setObjectName(QStringLiteral("reset"));
    fitButton(reset, 60, 23, {reset->text()});
    auto *close = new QPushButton(tr8("Закрыть"), buttons);
    close->setObjectName(QStringLiteral("close"));
    fitButton(close, 50, 23, {close->text()});
    for (QPushButton *button : {startButton, reset, close})
        row->addWidget(button, 0, Qt::AlignCenter);
    buttons->setFixedSize(buttons->sizeHint());

    connect(startButton, SIGNAL(toggled(bool)), this, SLOT(slRun(bool)));
    connect(reset, SIGNAL(clicked()), this, SLOT(slRst()));
    connect(close, SIGNAL(clicked()), this, SLOT(slQuit()));
    return buttons;
}

// --- packets -------------------------------------------------------------------------

void WDevOscilloscope::postMonitor(quint8 op, const uchar *data, quint16 size)
{
    if (!link)
        return;
    TPkt pkt;
    pktSetHeader(&pkt, MonId, op, channel, size, 0);
    std::memcpy(pkt.Data, data, size);
    link->postPacket(&pkt);
}

void WDevOscilloscope::setMonitor(bool on)
{
    const uchar value = on ? 1 : 0;
    postMonitor(MonOpStream, &value, 1);
}

void WDevOscilloscope::setGenerator(quint16 frequencyCode, quint16 levelCode)
{
    uchar data[4];
    qToBigEndian(frequencyCode, data);
    qToBigEndian(levelCode, data + 2);
    postMonitor(MonOpGenerator, data, sizeof data);
}

// --- running -------------------------------------------------------------------------

void WDevOscilloscope::slConnect()
{
    const bool connected = link && link->isConnected();
    startButton->setEnabled(connected);
    if (!connected)
        slRun(false);
}

void WDevOscilloscope::slRun(bool on)
{
    if (on) {
        startButton->setText(tr8("Стоп"));
    } else {
        startButton->setText(tr8("Старт"));
        startButton->setChecked(false);
        generator->setChecked(false);
    }
    generator->setEnabled(on);
    if (startButton->isEnabled())
        setMonitor(on);
}

void WDevOscilloscope::slData()
{
    if (!fifo)
        return;
    QByteArray chunk;
    while (fifo->get(chunk)) {
        if (startButton->isChecked())
            addSamples16(chunk);
    }
}

void WDevOscilloscope::addSamples16(const QByteArray &chunk)
{
    const auto *bytes = reinterpret_cast<const uchar *>(chunk.constData());
    const int end = chunk.size() & ~1;
    for (int i = 0; i < end; i += 2)
        addSample(sampleValue(bytes + i));
}

void WDevOscilloscope::slRms(qreal value)
{
    rmsLabel->setText(QStringLiteral("RMS=") + QString::number(value * 1000, 'f', 2)
                      + QStringLiteral(" mB"));
}

void WDevOscilloscope::slRst()
{
    clearTrace();
    rms.reset();
    frequency->setValue(FrequencyDefault);
    level->setValue(LevelDefault);
}

// --- the generator ------------------------------------------------------------------

void WDevOscilloscope::slGenFrq(int code)
{
    showCode(textFrequency, frequencyText(code));
}

void WDevOscilloscope::slGenLvl(int code)
{
    showCode(textLevel, levelText(code));
}

void WDevOscilloscope::showCode(QLineEdit *field, const QString &text)
{
    field->setText(text);
    // While the tone is on, one packet goes 250 ms after the last change.
    if (generator->isChecked())
        sendTimer->start();
}

void WDevOscilloscope::slGenTmr()
{
    slGenChk(generator->isChecked());
}

void WDevOscilloscope::slGenChk(bool on)
{
    if (on)
        setGenerator(quint16(frequency->value()), quint16(level->value()));
    else
        setGenerator(0, 0);
}

// --- the plot ------------------------------------------------------------------------

void WDevOscilloscope::addSample(double x)
{
    rms.add(x);
    const double y = 1 - x;
    const int n = lengthBox->value();
    if (counter >= n)
        counter = 0;
    const QPointF start = counter == 0 ? QPointF(0, y) : segments.at(counter - 1)->line().p2();
    const QLineF line(start, QPointF(counter, y));
    if (counter < segments.size()) {
        segments.at(counter)->setLine(line);
    } else {
        auto *item = new QGraphicsLineItem(line);
        item->setZValue(0);
        item->setPen(tracePen);
        segments.append(item);
        scene->addItem(item);
    }
    ++counter;
}

void WDevOscilloscope::clearTrace()
{
    for (QGraphicsLineItem *item : qAsConst(segments)) {
        scene->removeItem(item);
        delete item;
    }
    segments.clear();
    counter = 0;
}

void WDevOscilloscope::makeGrid()
{
    QPen gridPen(Qt::darkGray);
    gridPen.setWidth(0);
    gridPen.setCosmetic(true);
    const QBrush labelBrush(Qt::black, Qt::SolidPattern);

    const double n = lengthBox->value();
    for (int i = 0; i < GridLines; ++i) {
        const double v = 0.2 * i;
        const double u = i * n / 10;
        auto *h = new QGraphicsLineItem(0, v, n, v);
        auto *w = new QGraphicsLineItem(u, 0, u, 2);
        for (QGraphicsLineItem *line : {h, w}) {
            line->setPen(gridPen);
            line->setZValue(-1000);
            scene->addItem(line);
        }
        hLines.append(h);
        vLines.append(w);

        QList<QGraphicsSimpleTextItem *> labels;
        auto *y = new QGraphicsSimpleTextItem(gridText(1 - v, 1));
        y->setPos(0, v);
        yLabels.append(y);
        labels.append(y);
        if (i > 0) {
            auto *x = new QGraphicsSimpleTextItem(QString::number(u, 'g', 6));
            x->setPos(u, 1);
            xLabels.append(x);
            labels.append(x);
        }
        for (QGraphicsSimpleTextItem *label : qAsConst(labels)) {
            label->setBrush(labelBrush);
            label->setZValue(-999);
            label->setFlag(QGraphicsItem::ItemIgnoresTransformations);
            scene->addItem(label);
        }
    }
}

QRectF WDevOscilloscope::visibleRect() const
{
    // The viewport's own pixels, within the view's frame and scroll bars:
    // fitted to them, the whole scene is in view and the scrollable part
    // (0.99 of it) needs no scroll bar, whatever share of a small view the
    // frame takes.
    return view->mapToScene(view->viewport()->rect()).boundingRect();
}

int WDevOscilloscope::yDecimals() const
{
    return int(std::log10(gainY->value() * scaleY) + 2);
}

void WDevOscilloscope::drawGrid()
{
    const QRectF r = visibleRect();
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    const int precision = yDecimals();
    for (int i = 0; i < GridLines; ++i) {
        const double v = y + i * h / 10;
        const double u = x + i * w / 10;
        hLines.at(i)->setLine(x, v, x + w, v);
        vLines.at(i)->setLine(u, y, u, y + h);
        yLabels.at(i)->setText(gridText(1 - v, precision));
        yLabels.at(i)->setPos(x, v);
        if (i > 0) {
            xLabels.at(i - 1)->setText(gridText(u, 0));
            xLabels.at(i - 1)->setPos(u, y + h / 2);
        }
    }
    placeRmsLabel();
}

void WDevOscilloscope::placeRmsLabel()
{
    const QRectF r = visibleRect();
    const QRect pixels = rmsLabel->boundingRect().toRect();
    const double width = view->mapToScene(pixels).boundingRect().width();
    rmsLabel->setPos(r.x() + r.width() - 0.1 * r.width() - width, r.y() + 0.01 * r.height());
}

void WDevOscilloscope::scaleView(qreal sx, qreal sy)
{
    if (!(sx > 0 && sy > 0 && std::isfinite(sx) && std::isfinite(sy)))
        return;
    view->scale(sx, sy);
}

void WDevOscilloscope::fitPlot()
{
    // The view's pixels are what the grid divides: ten rows of Y labels one
    // above the other, ten columns as wide as the widest label the current
    // scale and sample count give, and the RMS label beside the top one.
    const QFont font = yLabels.first()->font();
    const QFontMetrics metrics(font);
    const int precision = yDecimals();
    const int yWidth
        = metrics.horizontalAdvance(QStringLiteral("-0.") + QString(precision, QLatin1Char('0')));
    const int xWidth = metrics.horizontalAdvance(
        QString(QString::number(lengthBox->maximum()).size(), QLatin1Char('0')));
    const int rmsWidth
        = QFontMetrics(rmsLabel->font()).horizontalAdvance(QStringLiteral("RMS=0000.00 mB"));
    const int gap = metrics.horizontalAdvance(QLatin1Char(' '));
    const int cell = qMax(yWidth, xWidth) + gap;
    const int width = qMax(GridCells * cell, int(std::ceil((rmsWidth + yWidth + 2 * gap) / 0.9)));
    const int height
        = GridCells * (qMax(metrics.height(), QFontMetrics(rmsLabel->font()).height()) + 1);
    // The grid divides the viewport: the frame, and the scroll bars of a
    // zoomed picture, come on top.
    const int frame = 2 * view->frameWidth();
    const int bar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    view->setMinimumSize(
        view->minimumSize().expandedTo(QSize(width + frame + bar, height + frame + bar)));
}

void WDevOscilloscope::slFit()
{
    const QRectF v = visibleRect();
    const QRectF s = scene->sceneRect();
    scaleView(gainX->value() * scaleX * v.width() / s.width(),
              gainY->value() * scaleY * v.height() / s.height());
    drawGrid();
}

void WDevOscilloscope::slLen(int n)
{
    scene->setSceneRect(0, 0, n, 2);
    rms.setup(quint32(n), RmsBlocks);
    view->setSceneRect(0, 0, 0.99 * scene->width(), 0.99 * scene->height());
    slRst();
    slFit();
}

void WDevOscilloscope::slGainX(int g)
{
    const QRectF v = visibleRect();
    const QRectF s = scene->sceneRect();
    textX->setText(QStringLiteral("X=1x") + QString::number(g * scaleX, 'g', 6));
    scaleView(v.width() / s.width() * g * scaleX, 1);
    drawGrid();
}

void WDevOscilloscope::slGainY(int g)
{
    const QRectF v = visibleRect();
    const QRectF s = scene->sceneRect();
    textY->setText(QStringLiteral("Y=1x") + QString::number(g * scaleY, 'g', 6));
    view->centerOn(s.width(), s.height() * 0.5);
    scaleView(1, v.height() / s.height() * g * scaleY);
    drawGrid();
    // More decimals in the labels need wider columns: a view that grows
    // refits itself to the zoom just set, and a plot grown too wide for the
    // groups beside it in the area has them under it, before the window
    // grows for them.
    fitPlot();
    placeControls();
}

void WDevOscilloscope::slScaleX(int id)
{
    scaleX = id;
    slGainX(gainX->value());
}

void WDevOscilloscope::slScaleY(int id)
{
    scaleY = id;
    slGainY(gainY->value());
}

void WDevOscilloscope::slMove(int position)
{
    // A slider announces its move before it takes the new value; the grid
    // is drawn where the view goes, not one step behind.
    if (auto *bar = qobject_cast<QScrollBar *>(sender()))
        bar->setValue(position);
    drawGrid();
}

// --- reading back ----------------------------------------------------------------------

QString WDevOscilloscope::rmsText() const
{
    return rmsLabel->text();
}

QLineF WDevOscilloscope::segment(int k) const
{
    return k >= 0 && k < segments.size() ? segments.at(k)->line() : QLineF();
}

QStringList WDevOscilloscope::yLabelTexts() const
{
    QStringList texts;
    for (const QGraphicsSimpleTextItem *label : yLabels)
        texts << label->text();
    return texts;
}

QStringList WDevOscilloscope::xLabelTexts() const
{
    QStringList texts;
    for (const QGraphicsSimpleTextItem *label : xLabels)
        texts << label->text();
    return texts;
}
