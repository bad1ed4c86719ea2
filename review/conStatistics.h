#pragma once

#include "kit/modecontrol.h"
#include "kit/uikit.h"
#include "review/statcharts.h"
#include "review/statistics.h"

#include <functional>

class QLabel;
class QListWidget;
class QPrinter;
class QPushButton;
class QScrollArea;

// 学习统计: the current student's figures drawn, one above the other in a
// page that scrolls: the streak and the exam, the last 30 days, the year's
// calendar, the current book, the reviews due in the next 14 days and the
// hardest 10 words (Enter opens them in the word view). The page can be saved
// as a PNG image or printed (or saved as PDF), and the learning record
// exported as CSV.
class conStatistics : public ModeControl
{
    Q_OBJECT
public:
    explicit conStatistics(QWidget *parent = nullptr);

    // Reads the figures afresh and shows them.
    void InitData();
    void showFigures(const StatisticsFigures &figures);
    void DisableData() override;

    // The page as an image, at ratio device pixels to a pixel.
    QImage pageImage(qreal ratio = 2.0) const;
    // Writes the page as a PNG, the page to a printer, the record as CSV;
    // false (the student told why) when it fails.
    bool savePageImage(const QString &path);
    void printPage(QPrinter *printer) const;
    bool exportRecord(const QString &path);

    // Where a file is to be saved (empty: cancelled), and whether the
    // printer is chosen; the file and print dialogs unless a test sets them.
    static std::function<QString(QWidget *parent, const QString &caption, const QString &name, const QString &filter)>
        chooseSaveFile;
    static std::function<bool(QWidget *parent, QPrinter *printer)> choosePrinter;

    uikit::TitleLine title;
    QScrollArea *scroll;
    QWidget *page;
    QLabel *streaktext;
    QLabel *examtext;
    DayBarsChart *daybars;
    QLabel *daybarstext;
    HeatMapChart *heatmap;
    QLabel *heatmaptext;
    QLabel *booktitle;
    BookProgressBar *bookprogress;
    QLabel *bookprogresstext;
    ForecastChart *forecast;
    QLabel *forecasttext;
    QListWidget *hardest;
    QPushButton *Command1; // 存图
    QPushButton *Command2; // 打印
    QPushButton *Command3; // 导出
    QLabel *helptext;

signals:
    // The hardest words are the session's current word list now, the one
    // chosen first: the main window shows the word view.
    void viewWords();

public slots:
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

private:
    void openHardest(int row);
    StatisticsFigures m_figures;
};
