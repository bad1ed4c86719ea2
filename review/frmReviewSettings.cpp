#include "frmReviewSettings.h"

#include "data/reviewstore.h"
#include "data/session.h"
#include "kit/learninglog.h"
#include "kit/mainbas.h"
#include "kit/uikit.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

using namespace uikit;

frmReviewSettings::frmReviewSettings(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReviewSettings"));
    setupDialog(this, QStringLiteral("复习设置"), 4200, 2100);
    QLabel *caption =
        skinLabel(this, QStringLiteral("SkinLabel1"), QStringLiteral("每日复习上限:"), 360, 420, 1700, 300);
    dailycap = new QSpinBox(this);
    dailycap->setObjectName(QStringLiteral("dailycap"));
    dailycap->setRange(MinDailyCap, MaxDailyCap);
    dailycap->setSingleStep(10);
    dailycap->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue); // 7 is taken as 20
    dailycap->setSuffix(QStringLiteral(" 词"));
    dailycap->setGeometry(twips(2160, 360, 1500, 375));
    dailycap->setToolTip(QStringLiteral("今日复习每天最多的词数，20 至 500；↑↓ 每次 10 词"));
    caption->setBuddy(dailycap);
    skinLabel(this, QStringLiteral("SkinLabel2"), QStringLiteral("多出的到期词顺延到以后几天。"), 360, 900, 3500, 300);
    Command1 = button(this, QStringLiteral("Command1"), QStringLiteral("确定"), 840, 1440, 945, 360);
    Command1->setDefault(true); // Enter confirms
    Command2 = button(this, QStringLiteral("Command2"), QStringLiteral("取消"), 2280, 1440, 945, 360);
    connect(Command1, &QPushButton::clicked, this, &frmReviewSettings::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);

    applyLook(this);
    int cap = DefaultDailyCap;
    if (LearningRecord *record = OpenLearningRecord()) {
        RecordError error;
        if (!reviewDailyCap(*record, session().CurrentStudent.Name.rtrimmed(), &cap, &error))
            ShowWarning(QStringLiteral("复习设置无法读取：%1。").arg(error.causeText()));
    }
    dailycap->setValue(cap);
    dailycap->selectAll();
    dailycap->setFocus();
}

void frmReviewSettings::Command1_Click()
{
    dailycap->interpretText(); // a number typed and not yet taken
    LearningRecord *record = OpenLearningRecord();
    if (!record)
        return; // the student was told why
    RecordError error;
    if (!setReviewDailyCap(*record, session().CurrentStudent.Name.rtrimmed(), dailycap->value(), &error)) {
        ShowWarning(QStringLiteral("复习设置无法保存：%1。").arg(error.causeText()));
        return;
    }
    Success = true;
    accept();
}
