/*
 * Asks for a service code and turns it into a level. The constructor collects the codes from
 * TSecurity into a map from code to level, and Set() looks the typed text up in it. A match sets
 * level and accepts the dialog; anything else rejects it with level 0.
 */
#include "wservice.h"

#include "link/tsecurity.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

WService::WService(QWidget *parent)
    : QDialog(parent)
{
    // The number of the code is the level it grants, 1 to 12. insert() replaces an equal key, so
    // if two levels had the same code, the higher one would count.
    for (int n = 1; n <= 12; ++n) {
        const QString code = TSecurity::serviceCode(n);
        // An empty code would let an empty field in.
        if (!code.isEmpty())
            codes.insert(code, n);
    }

    setWindowTitle(QStringLiteral("PX-920") + QStringLiteral(", ") + QString::fromUtf8("Cервис"));
    setWindowIcon(QIcon(QStringLiteral(":/images/db_serv.png")));
    setWindowModality(Qt::ApplicationModal);
    resize(250, 150);

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(7, 7, 10, 7);
    stack->setSpacing(7);

    auto *row = new QWidget(this);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(2);
    rowLayout->addWidget(new QLabel(QString::fromUtf8("Сервисный код") + QLatin1Char(':'), row));
    editCode = new QLineEdit(row);
    editCode->setFixedSize(150, 20);
    editCode->setEchoMode(QLineEdit::Password);
    rowLayout->addWidget(editCode);
    stack->addWidget(row, 0, Qt::AlignCenter);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedWidth(row->sizeHint().width());
    stack->addWidget(line, 0, Qt::AlignCenter);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(2);
    auto *btnEnter = new QPushButton(QString::fromUtf8("Ввод"), this);
    auto *btnQuit = new QPushButton(QString::fromUtf8("Закрыть"), this);
    buttons->addWidget(btnEnter);
    buttons->addWidget(btnQuit);
    stack->addLayout(buttons);
    stack->setAlignment(buttons, Qt::AlignCenter);

    connect(btnQuit, SIGNAL(clicked()), this, SLOT(Quit()));
    connect(btnEnter, SIGNAL(clicked()), this, SLOT(Set()));

    // Equal minimum and maximum fix the size at what the finished layout needs, in place of the
    // 250 by 150 above.
    setMinimumSize(sizeHint());
    setMaximumSize(sizeHint());
}

void WService::Quit()
{
    reject();
}

void WService::Set()
{
    // Cleared before the lookup, so a level from an earlier run of the same dialog does not
    // survive a wrong code.
    level = 0;
    // The text must match exactly, with letter case and blanks counted.
    const auto it = codes.constFind(editCode->text());
    if (it == codes.cend()) {
        reject();
        return;
    }
    level = it.value();
    accept();
}
