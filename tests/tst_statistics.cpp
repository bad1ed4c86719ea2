// 学习统计 through the main window on the test clock in Shanghai's time: the
// figures of a few days of answers, the charts drawn to images at 1× and 2×
// and read through their accessible text as the keys move the highlighted
// day, the hardest word opened in the word view, the exports, and the exam
// set in 复习设置 counted down in the main window.
#include "core/frmMain.h"
#include "data/library.h"
#include "data/students.h"
#include "data/studystats.h"
#include "data/words.h"
#include "kit/learninglog.h"
#include "review/conStatistics.h"
#include "review/frmReviewSettings.h"
#include "review/todaysreview.h"
#include "study/conWordsView.h"
#include "tests/testsupport/testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <ctime>

namespace {

constexpr qint32 Variant = 3;
constexpr qint64 Hour = 3600 * 1000;

// e01.lib (初中英语, 100 words w1..w100 with 义1..义100); 小明 at section 3;
// 10:00 in Shanghai on 2 March 2026.
void prepare(TestEnvironment &env)
{
    writeLibrary(env.path("e01.lib"), QStringLiteral("初中英语"), numberedWords(100), Variant);
    writeCatalog(env.path("e00.lib"), {{QStringLiteral("初中英语"), QStringLiteral("e01.lib"), 100}}, Variant);
    QVERIFY(LoadCatalog());
    SessionState &s = session();
    s.CurrentStudent.Name = QStringLiteral("小明");
    s.CurrentStudent.BookFile = QStringLiteral("e01.lib");
    s.CurrentStudent.Section = 3;
    QVERIFY(AddStudent());
    QVERIFY(LoadSectionWords());
    env.clock.msOfDay = 2 * Hour;
}

// One answer written as an exercise writes it, days before today at a local hour.
void answer(const QString &english, AnswerResult result, int daysAgo, int hour)
{
    Answer a;
    a.student = QStringLiteral("小明");
    a.book = QStringLiteral("e01.lib");
    a.english = english;
    a.mode = AnswerMode::Type;
    a.result = result;
    a.answeredAt =
        QDateTime(AnswerTime().toTimeZone(StudyTimeZone()).date().addDays(-daysAgo), QTime(hour, 0), StudyTimeZone())
            .toUTC();
    a.ms = 4000;
    LearningRecord *record = OpenLearningRecord();
    QVERIFY(record);
    QVERIFY(record->record(a));
}

void showWindow(frmMain &w)
{
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

void trigger(frmMain &w, const char *command)
{
    w.findChild<QAction *>(QLatin1String(command))->trigger();
}

QImage drawn(QWidget *widget, qreal ratio)
{
    QImage image(widget->size() * ratio, QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    widget->render(&image);
    return image;
}

// The colour at a point given in the widget's pixels.
QColor colourAt(const QImage &image, const QPoint &p)
{
    const qreal r = image.devicePixelRatio();
    return image.pixelColor(qRound(p.x() * r), qRound(p.y() * r));
}

// Answers on 2 days before today and on yesterday (none today, none on the
// day before those): w3 wrong on both days.
void studyTwoDays()
{
    answer("w1", AnswerResult::Right, 2, 9);
    answer("w2", AnswerResult::Right, 2, 9);
    answer("w3", AnswerResult::Wrong, 2, 10);
    answer("w4", AnswerResult::Hinted, 2, 11);
    answer("w3", AnswerResult::Wrong, 1, 23);
    answer("w1", AnswerResult::Right, 0, 1); // 1 a.m. today: still yesterday's study day
}

} // namespace

class tst_statistics : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        conStatistics::chooseSaveFile = nullptr;
        conStatistics::choosePrinter = nullptr;
        verifyNoWindowLeftOpen();
    }

    // The figures, the charts' numbers in their accessible text as the arrow
    // keys move, and the same bars drawn at 1× and 2×.
    void chartsByKeyboardAndPicture()
    {
        TestEnvironment env;
        prepare(env);
        studyTwoDays();
        frmMain w;
        showWindow(w);
        trigger(w, "menuStatistics");
        conStatistics *st = w.conStatistics1;
        QVERIFY(st->isVisible());
        QCOMPARE(st->streaktext->text(), QStringLiteral("连续学习 2 天    最长连续 2 天    一年共答题 6 个"));
        QCOMPARE(st->title.titletext[2]->text(), QStringLiteral("3月2日"));

        // The bars: today first, then yesterday by ←; the text under the
        // chart and the accessible description say the same.
        QCOMPARE(QApplication::focusWidget(), st->daybars);
        QCOMPARE(st->daybars->accessibleDescription(), QStringLiteral("3月2日：没有答题"));
        QTest::keyClick(st->daybars, Qt::Key_Left);
        const QString yesterday = QStringLiteral("3月1日：答题 2 个，答对 1 个 (50%)，提示后对 0 个，答错 1 个");
        QCOMPARE(st->daybars->accessibleDescription(), yesterday);
        QCOMPARE(st->daybarstext->text(), yesterday);
        QTest::keyClick(st->daybars, Qt::Key_Left);
        QCOMPARE(st->daybars->accessibleDescription(),
                 QStringLiteral("2月28日：答题 4 个，答对 2 个 (50%)，提示后对 1 个，答错 1 个"));
        QTest::keyClick(st->daybars, Qt::Key_Home);
        QCOMPARE(st->daybars->accessibleDescription(), QStringLiteral("2月1日：没有答题"));

        // Drawn: the day of 4 answers has a bar twice as tall as the day of
        // 2 (a scale of 4), the empty days none; the same at 2×.
        for (qreal ratio : {1.0, 2.0}) {
            const QImage image = drawn(st->daybars, ratio);
            QCOMPARE(image.width(), qRound(st->daybars->width() * ratio));
            const QRect full = st->daybars->columnRect(27);
            const QRect half = st->daybars->columnRect(28);
            const QRect none = st->daybars->columnRect(10);
            // Inside the bars, clear of the share's line and dots.
            const int bottom = full.bottom() - 1;
            const int mid = full.top() + full.height() / 2;
            QCOMPARE(colourAt(image, {full.left() + 3, bottom}), statcolors::Bar);
            QCOMPARE(colourAt(image, {full.left() + 3, full.top() + 3}), statcolors::Bar);
            QCOMPARE(colourAt(image, {half.left() + 3, bottom}), statcolors::Bar);
            QCOMPARE(colourAt(image, {half.left() + 3, mid + 8}), statcolors::Bar);
            QVERIFY(colourAt(image, {half.left() + 3, mid - 8}) != statcolors::Bar);
            QVERIFY(colourAt(image, {none.left() + 3, bottom}) != statcolors::Bar);
            // The share right (50 % on both days) as the orange line, halfway up.
            // (antialiased: one of the pixels about the middle is orange).
            bool line = false;
            for (int y = mid - 3; y <= mid + 3; ++y) {
                const QColor c = colourAt(image, {(full.center().x() + half.center().x()) / 2, y});
                line = line || (c.red() > 200 && c.green() > 90 && c.green() < 150 && c.blue() < 100);
            }
            QVERIFY(line);
        }

        // Tab: the calendar, where ↑ is the day before and ← the week before.
        QTest::keyClick(st->daybars, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), st->heatmap);
        QCOMPARE(st->heatmap->accessibleDescription(), QStringLiteral("3月2日 星期一：没有学习"));
        QTest::keyClick(st->heatmap, Qt::Key_Up);
        QCOMPARE(st->heatmap->accessibleDescription(), QStringLiteral("3月1日 星期日：答题 2 个，答对 1 个"));
        QCOMPARE(st->heatmaptext->text(), st->heatmap->accessibleDescription());
        const int busy = st->heatmap->current() - 1;
        QTest::keyClick(st->heatmap, Qt::Key_Left);
        QCOMPARE(st->heatmap->accessibleDescription(), QStringLiteral("2月22日 星期日：没有学习"));
        QCOMPARE(st->heatmap->level(busy), 4);
        QCOMPARE(st->heatmap->level(busy + 1), 2);
        const QImage map = drawn(st->heatmap, 2.0);
        QCOMPARE(colourAt(map, st->heatmap->cellRect(busy).center()), statcolors::Heat[4]);
        QCOMPARE(colourAt(map, st->heatmap->cellRect(busy + 1).center()), statcolors::Heat[2]);
        QCOMPARE(colourAt(map, st->heatmap->cellRect(busy - 3).center()), statcolors::Heat[0]);

        // Tab: the forecast, today first, as today's review counts it.
        QTest::keyClick(st->heatmap, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), st->forecast);
        const int due = int(currentReviewCount());
        QCOMPARE(st->forecast->accessibleDescription(), QStringLiteral("今天：到期复习 %1 词").arg(due));
        QTest::keyClick(st->forecast, Qt::Key_Right);
        QVERIFY(st->forecast->accessibleDescription().startsWith(QStringLiteral("3月3日：到期复习 ")));

        // The book: 2 sections of 4 finished, 4 words met, none mastered.
        QCOMPARE(st->bookprogress->accessibleDescription(),
                 QStringLiteral("已学完 2/4 节；见过 4 词，掌握 0 词 (共 100 词)"));
        QVERIFY(st->bookprogresstext->text().startsWith(st->bookprogress->accessibleDescription()));
        QCOMPARE(st->examtext->text(),
                 QStringLiteral("还没有设考试日期：在 复习 → 复习设置 中设定后，这里显示倒计时和进度预测。"));

        // The hardest: w3, wrong twice; Enter opens it in the word view.
        QTest::keyClick(st->forecast, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), st->hardest);
        QCOMPARE(st->hardest->count(), 1);
        QVERIFY(st->hardest->item(0)->text().startsWith(QStringLiteral("1. w3  义3  — 答错 2 次，记住的把握 ")));
        QTest::keyClick(st->hardest, Qt::Key_Return);
        QVERIFY(!st->isVisible());
        conWordsView *view = w.conWordsView1;
        QVERIFY(view->isVisible());
        QCOMPARE(view->englishtext->text().trimmed(), QStringLiteral("w3"));
        QCOMPARE(session().CurrentWords.size(), 1);
    }

    // PNG, print to PDF, CSV; a file that cannot be written is told and
    // leaves nothing half-written.
    void exports()
    {
        TestEnvironment env;
        prepare(env);
        studyTwoDays();
        frmMain w;
        showWindow(w);
        trigger(w, "menuStatistics");
        conStatistics *st = w.conStatistics1;
        QStringList asked;
        QString target;
        conStatistics::chooseSaveFile = [&](QWidget *, const QString &caption, const QString &name, const QString &) {
            asked.append(caption + QLatin1Char('|') + name);
            return target;
        };

        target = env.path("stats.png");
        QTest::keyClick(st, Qt::Key_F5);
        QCOMPARE(asked.takeFirst(), QStringLiteral("保存统计图片|学习统计-小明-20260302.png"));
        QImage png(target);
        QCOMPARE(png.size(), st->page->size() * 2);

        target = env.path("record.csv");
        QTest::keyClick(st, Qt::Key_F7);
        QCOMPARE(asked.takeFirst(), QStringLiteral("导出学习记录|学习记录-小明-20260302.csv"));
        const QByteArray csv = fileBytes(target);
        QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(csv.count("\r\n"), 7); // a header and six answers
        QVERIFY(csv.contains(QStringLiteral("2026-03-02,01:00:00,e01.lib,w1,type,对,4000\r\n").toUtf8()));

        conStatistics::choosePrinter = [&](QWidget *, QPrinter *printer) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(env.path("stats.pdf"));
            return true;
        };
        QTest::keyClick(st, Qt::Key_F6);
        const QByteArray pdf = fileBytes(env.path("stats.pdf"));
        QVERIFY(pdf.startsWith("%PDF"));
        QVERIFY(pdf.size() > 2000);

        // Into a folder that does not exist.
        target = env.path("gone/record.csv");
        QTest::keyClick(st, Qt::Key_F7);
        asked.clear();
        QCOMPARE(env.messages.texts().size(), 1);
        QVERIFY(env.messages.texts().first().contains(QStringLiteral("学习记录 record.csv")));
        env.messages.clear();
        QVERIFY(!QFile::exists(env.path("gone")));

        // Cancelled: nothing written, nothing said.
        target.clear();
        QTest::keyClick(st, Qt::Key_F5);
        QCOMPARE(asked.size(), 1);
    }

    // The exam set in 复习设置: the countdown after today's review in the
    // main window and the pace in 学习统计; unset, both go.
    void examCountdown()
    {
        TestEnvironment env;
        prepare(env);
        studyTwoDays();
        frmMain w;
        showWindow(w);
        w.ShowStudentStatus();
        QVERIFY(!w.examtext->isVisibleTo(&w));

        env.dialogs.then([](QDialog *d) {
            auto *dialog = qobject_cast<frmReviewSettings *>(d);
            QVERIFY(!dialog->examset->isChecked());
            QVERIFY(!dialog->examname->isEnabled());
            QTest::keyClick(dialog->dailycap, Qt::Key_Tab);
            QCOMPARE(dialog->focusWidget(), dialog->examset);
            QTest::keyClick(dialog->examset, Qt::Key_Space);
            QVERIFY(dialog->examname->isEnabled());
            QTest::keyClick(dialog->examset, Qt::Key_Tab);
            QCOMPARE(dialog->focusWidget(), dialog->examname);
            dialog->examname->insert(QStringLiteral("四级考试")); // as an input method gives it
            dialog->examdate->setDate(QDate(2026, 3, 12));
            QTest::keyClick(dialog->examname, Qt::Key_Return);
        });
        trigger(w, "menuReviewSettings");
        QVERIFY(w.examtext->isVisibleTo(&w));
        QCOMPARE(w.examtext->text(), QStringLiteral("距离四级考试还有10天"));
        QVERIFY(w.examtext->y() > w.ShowText[4]->y());
        QVERIFY(w.examtext->geometry().right() < w.width());
        if (w.reviewtext->isVisibleTo(&w))
            QVERIFY(w.examtext->x() > w.reviewtext->geometry().right());

        trigger(w, "menuStatistics");
        // 4 sections, 2 finished; 4 words met in the last 14 days are 0.01
        // sections a day: 10 days leave both; one a day finishes them.
        QCOMPARE(w.conStatistics1->examtext->text(),
                 QStringLiteral("距离四级考试还有10天。按现在的进度，考试前还差 2 节；每天学 1 节可以学完。"));

        env.dialogs.then([](QDialog *d) {
            auto *dialog = qobject_cast<frmReviewSettings *>(d);
            QVERIFY(dialog->examset->isChecked());
            QCOMPARE(dialog->examname->text(), QStringLiteral("四级考试"));
            QCOMPARE(dialog->examdate->date(), QDate(2026, 3, 12));
            dialog->examset->setChecked(false);
            dialog->Command1->click();
        });
        trigger(w, "menuReviewSettings");
        w.ShowStudentStatus();
        QVERIFY(!w.examtext->isVisibleTo(&w));
    }
};

int main(int argc, char **argv)
{
    // Study days are the computer's local days: these tests keep Shanghai's.
    qputenv("TZ", "Asia/Shanghai");
    tzset();
    QApplication app(argc, argv);
    tst_statistics test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_statistics.moc"
