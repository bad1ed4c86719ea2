#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The product name with the version, as the About box shows it: for version
// "2.0.0" (major 2, minor 0, revision 0) it reads 稳拿下晓英堂V2.00, the minor
// version and the revision written one after the other.
QString AboutVersionText(const QString &version);

// The About box ("版权信息"): the About picture with the product name and
// version, links to the home page and the support mail address, the notice
// line, and "返回". Modal, fixed in size, centred on its owner.
class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    static const QString HomePage;    // the address Label2 opens
    static const QString SupportMail; // the address Label3 opens after "mailto:"

    QWidget *Picture1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QPushButton *Command1 = nullptr;
};

// "关于...": shows frmAbout modally over the owner and returns when it closes.
void ShowAbout(QWidget *owner);
