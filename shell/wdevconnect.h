#ifndef WDEVCONNECT_H
#define WDEVCONNECT_H

#include <QDialog>
#include <QStringList>

#include <functional>

struct TLinkConfig;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QVBoxLayout;
class TIpAddrEdit;

// The connection dialog: edits a connection record in place. The caller runs
// it with exec() and hands the record to the link only when it was accepted;
// the dialog deletes itself when it closes.
class WDevConnect : public QDialog
{
    Q_OBJECT

public:
    WDevConnect(QWidget *parent, TLinkConfig *config);

    // The dotted IPv4 addresses of the local interfaces that are up, without
    // 127.0.0.1, in the system's order; read once per dialog.
    static QStringList localInterfaces();
    // Replaces where localInterfaces() comes from; an empty function restores
    // the system's list.
    static void setInterfaceProvider(std::function<QStringList()> provider);

public slots:
    void slExit();
    void slEnter();
    void slMode(int row);
    void slAddr(int row);
    void slUserPwd(int state);

private:
    void loadConfig();
    bool storeConfig(TLinkConfig *target);

    TLinkConfig *config;
    QVBoxLayout *stack;
    QWidget *groupNet;
    QComboBox *cmbKind;
    QComboBox *cmbIface;
    QComboBox *cmbMethod;
    TIpAddrEdit *editDev;
    QSpinBox *spinPort;
    QLineEdit *editUser;
    QCheckBox *chkShow;
    QLineEdit *editPassword;
};

#endif // WDEVCONNECT_H
