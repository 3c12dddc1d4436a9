#ifndef PX920_H
#define PX920_H

#include <QMainWindow>

// The program's main window.
class PX920 : public QMainWindow
{
    Q_OBJECT

public:
    explicit PX920(QWidget *parent = nullptr);
    ~PX920() override;
};

#endif // PX920_H
