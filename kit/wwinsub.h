#ifndef WWINSUB_H
#define WWINSUB_H

#include <QMdiSubWindow>

class QPushButton;

// The base of every page window. A page never closes itself: whatever closes it
// ends in sgClose(id), and the main window takes it out of the area and deletes
// it later.
class WWinSub : public QMdiSubWindow
{
    Q_OBJECT

public:
    // The page windows' size, the height an editor's rows and buttons fill
    // (a spacer takes what the rows leave), and the least size of their buttons.
    enum : int {
        PageWidth = 410,
        PageHeight = 385,
        PageContentHeight = 345,
        ButtonWidth = 75,
        ButtonHeight = 23,
    };

    WWinSub(QWidget *parent, int id, int width, int height);

    int pageId() const { return id; }

signals:
    void sgClose(int id);

public slots:
    void slQuit();

protected:
    void closeEvent(QCloseEvent *event) override;
    // The editor windows' row: "Сброс", "Сохранить" and "Закрыть", 75 x 23,
    // under a sunken line, clicking slDefault(), slSave() and slQuit() of the
    // window; sideSpacing pixels before the first and after the last button,
    // or centred for -1. Its height is fixed. With control, a checkable
    // "Контроль" of the same size comes first, up and disabled; the window
    // gives it its meaning.
    QWidget *newEditButtons(int sideSpacing = -1, QPushButton **control = nullptr);
    // The first show lets every text fit, in this state and every later one
    // (TTextFit::keepFitting), and sets the way Tab takes through the window,
    // the focus on its first field (TFocusOrder).
    void showEvent(QShowEvent *event) override;

private:
    int id;
    bool fitted = false;
};

// Page ids: the kind in bits 0-15, the instance index in bits 16-23.
inline int pageKind(int id)
{
    return id & 0xFFFF;
}
inline int pageIndex(int id)
{
    return (id >> 16) & 0xFF;
}
inline int makePageId(int kind, int index = 0)
{
    return (kind & 0xFFFF) | ((index & 0xFF) << 16);
}

#endif // WWINSUB_H
