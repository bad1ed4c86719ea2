/*
 * Builds the review settings dialog, loads the current student's daily cap and exam setting from
 * the learning record, and writes them back on confirm. The constructor lays out the widgets, then
 * reads both values. They start as DefaultDailyCap and an empty ExamSetting, and these defaults
 * are what shows when no record opens. The exam name and date follow the checkbox through its
 * toggled signal. Confirming writes the cap and then the exam. Success is set and the dialog
 * accepted only when both writes succeed; otherwise a warning is shown and the dialog stays open.
 */
#include "frmReviewSettings.h"

#include "data/reviewstore.h"
#include "data/session.h"
#include "data/studystats.h"
#include "kit/learninglog.h"
#include "kit/mainbas.h"
#include "kit/uikit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace uikit;

frmReviewSettings::frmReviewSettings(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReviewSettings"));
    setupDialog(this, QStringLiteral("复习设置"), 4200, 3660);
    QLabel *caption =
        skinLabel(this, QStringLiteral("SkinLabel1"), QStringLiteral("每日复习上限:"), 360, 420, 1700, 300);
    dailycap = new QSpinBox(this);
    dailycap->setObjectName(QStringLiteral("dailycap"));
    dailycap->setRange(MinDailyCap, MaxDailyCap);
    dailycap->setSingleStep(10);
    // A typed value outside the range is moved to the nearest bound rather than thrown back to the
    // previous value.
    dailycap->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue); // 7 is taken as 20
    dailycap->setSuffix(QStringLiteral(" 词"));
    dailycap->setGeometry(twips(2160, 360, 1500, 375));
    dailycap->setToolTip(QStringLiteral("今日复习每天最多的词数，20 至 500；↑↓ 每次 10 词"));
    caption->setBuddy(dailycap);
    skinLabel(this, QStringLiteral("SkinLabel2"), QStringLiteral("多出的到期词顺延到以后几天。"), 360, 900, 3500, 300);
    examset = new QCheckBox(QStringLiteral("准备考试 (主窗口显示倒计时)"), this);
    examset->setObjectName(QStringLiteral("examset"));
    examset->setGeometry(twips(360, 1320, 3500, 300));
    QLabel *nameCaption =
        skinLabel(this, QStringLiteral("SkinLabel3"), QStringLiteral("考试名称:"), 360, 1800, 1700, 300);
    examname = new QLineEdit(this);
    examname->setObjectName(QStringLiteral("examname"));
    examname->setGeometry(twips(2160, 1740, 1700, 375));
    examname->setMaxLength(20);
    examname->setPlaceholderText(QStringLiteral("四级考试"));
    examname->setToolTip(QStringLiteral("如 四级考试、六级考试、考研"));
    nameCaption->setBuddy(examname);
    QLabel *dateCaption =
        skinLabel(this, QStringLiteral("SkinLabel4"), QStringLiteral("考试日期:"), 360, 2280, 1700, 300);
    examdate = new QDateEdit(this);
    examdate->setObjectName(QStringLiteral("examdate"));
    examdate->setGeometry(twips(2160, 2220, 1700, 375));
    examdate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    examdate->setCalendarPopup(true);
    examdate->setToolTip(QStringLiteral("↑↓ 改年月日，Alt+↓ 打开日历"));
    dateCaption->setBuddy(examdate);
    // Toggling keeps both exam fields enabled only while an exam is set; the initial state is
    // applied by hand further down.
    connect(examset, &QCheckBox::toggled, examname, &QWidget::setEnabled);
    connect(examset, &QCheckBox::toggled, examdate, &QWidget::setEnabled);
    Command1 = button(this, QStringLiteral("Command1"), QStringLiteral("确定"), 840, 2880, 945, 360);
    Command1->setDefault(true); // Enter confirms
    Command2 = button(this, QStringLiteral("Command2"), QStringLiteral("取消"), 2280, 2880, 945, 360);
    connect(Command1, &QPushButton::clicked, this, &frmReviewSettings::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);

    applyLook(this);
    int cap = DefaultDailyCap;
    ExamSetting exam;
    // With no record the defaults stay in the widgets and no warning is raised here.
    if (LearningRecord *record = OpenLearningRecord()) {
        RecordError error;
        const QString student = session().CurrentStudent.Name.rtrimmed();
        // The reads short-circuit: when the cap cannot be read the exam is not read, and the one
        // warning reports the cause held in error.
        if (!reviewDailyCap(*record, student, &cap, &error) || !examSetting(*record, student, &exam, &error))
            ShowWarning(QStringLiteral("复习设置无法读取：%1。").arg(error.causeText()));
    }
    dailycap->setValue(cap);
    examset->setChecked(exam.day.isValid());
    examname->setText(exam.name);
    // With no exam set, the date editor proposes three months after today's study day, so a study
    // day in January offers April.
    examdate->setDate(exam.day.isValid() ? exam.day : studyDay(AnswerTime(), StudyTimeZone()).addMonths(3));
    // setChecked emits toggled only on a change, and an unchecked box stays unchecked, so the
    // enabled state is set explicitly.
    examname->setEnabled(examset->isChecked());
    examdate->setEnabled(examset->isChecked());
    // Selecting the text lets a typed number replace the cap at once.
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
    const QString student = session().CurrentStudent.Name.rtrimmed();
    ExamSetting exam;
    // When unchecked, the exam keeps an empty name and an invalid day; storing that is how an exam
    // is cleared, and loading reads an invalid day as no exam.
    if (examset->isChecked()) {
        exam.name = examname->text().trimmed();
        exam.day = examdate->date();
    }
    // The cap is written first; if it fails the exam is not written, but if only the exam fails
    // the new cap is already stored.
    if (!setReviewDailyCap(*record, student, dailycap->value(), &error) ||
        !setExamSetting(*record, student, exam, &error)) {
        ShowWarning(QStringLiteral("复习设置无法保存：%1。").arg(error.causeText()));
        return;
    }
    Success = true;
    accept();
}
