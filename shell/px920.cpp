#include "px920.h"

PX920::PX920(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QString::fromUtf8("Терминал") + QLatin1Char(' ') + QStringLiteral("PX-920"));
    setMinimumSize(150, 200);
    resize(900, 600);
}

PX920::~PX920() = default;
