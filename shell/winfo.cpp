/*
 * Builds the small about window: picture, three lines of text, a rule and a close button, laid out
 * from fixed measures derived from the window's width. The version comes from one constant, which
 * versionText() also gives to callers that have no window.
 */
#include "winfo.h"

#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace {
const int InfoWidth = 350;
const int InfoHeight = 150;
// The single source of the version: the label and versionText() both follow it.
const int Version[3] = {3, 4, 2};
} // namespace

QString WInfo::versionText()
{
    QStringList parts;
    // Takes each number as it is, without padding, so {3, 4, 2} becomes "3.4.2".
    for (int n : Version)
        parts << QString::number(n);
    return parts.join(QLatin1Char('.'));
}

WInfo::WInfo(QWidget *parent, int id)
    : WWinSub(parent, id, InfoWidth, InfoHeight)
{
    setWindowIcon(QIcon(QStringLiteral(":/images/info.png")));

    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(7, 2, 7, 2);
    stack->setSpacing(2);
    stack->setAlignment(Qt::AlignCenter);

    auto *head = new QWidget(content);
    auto *grid = new QGridLayout(head);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    grid->setColumnMinimumWidth(0, 138);
    // 350 - 172 gives 178; with the 138 of the picture column that makes 316, the same as the
    // width of the line below, 350 - 34.
    grid->setColumnMinimumWidth(1, InfoWidth - 172);

    auto *picture = new QLabel(head);
    picture->setFixedSize(128, 58);
    picture->setFrameStyle(QFrame::Box | QFrame::Plain);
    picture->setPixmap(QPixmap(QStringLiteral(":/images/orvane.jpg")));
    // Spans all three text rows, so the picture's height is shared among them.
    grid->addWidget(picture, 0, 0, 3, 1, Qt::AlignLeft);

    QFont font = head->font();
    font.setPointSize(9);
    const QString texts[3] = {
        tr("Программное обеспечение"),
        QStringLiteral("'") + tr("Терминал") + QStringLiteral(" R-740'"),
        tr("Версия") + QStringLiteral(": ") + versionText(),
    };
    QLabel *labels[3];
    for (int row = 0; row < 3; ++row) {
        labels[row] = new QLabel(texts[row], head);
        labels[row]->setFont(font);
        grid->addWidget(labels[row], row, 1);
        if (row > 0)
            grid->setRowMinimumHeight(row, 20);
    }
    lblVersion = labels[2];
    // Taken after the labels are in the grid, because the size is frozen here; a longer text set
    // later would not widen the head.
    head->setFixedSize(head->sizeHint());
    stack->addWidget(head);

    auto *line = new QFrame(content);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedWidth(InfoWidth - 34);
    stack->addWidget(line, 0, Qt::AlignHCenter);

    btnQuit = new QPushButton(tr("Закрыть"), content);
    btnQuit->setFixedSize(75, 23);
    stack->addWidget(btnQuit, 0, Qt::AlignHCenter);
    connect(btnQuit, SIGNAL(clicked()), this, SLOT(slQuit()));

    setWidget(content);
}
