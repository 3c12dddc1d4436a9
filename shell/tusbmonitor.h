#ifndef TUSBMONITOR_H
#define TUSBMONITOR_H

#include <QObject>

class QSocketNotifier;
struct udev;
struct udev_monitor;

// Watches udev for USB devices arriving or leaving and announces each as
// sgChange(), the stand-in for the system's device-change notice. Where no
// monitor can be opened it stays inactive and announces nothing.
class TUsbMonitor : public QObject
{
    Q_OBJECT

public:
    explicit TUsbMonitor(QObject *parent = nullptr);
    ~TUsbMonitor() override;

    bool isActive() const { return notifier != nullptr; }

signals:
    void sgChange();

private slots:
    void slReceive();

private:
    struct udev *context = nullptr;
    struct udev_monitor *monitor = nullptr;
    QSocketNotifier *notifier = nullptr;
};

#endif // TUSBMONITOR_H
