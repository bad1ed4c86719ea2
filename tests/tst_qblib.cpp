/*
 * Tests the qblib tool, which turns word lists into library files. Its conversion rules for
 * transcriptions, Chinese meanings and English headwords are called directly through wordconvert.
 * Its commands run as a separate process through qblibRun and are judged by exit code, standard
 * output, standard error and the bytes left on disk. Library files read back with readLibraryFile
 * are unscrambled with the same variant the build used. Some tests call qblib::buildBook in
 * process, with BookOptions carrying a lexicon and a machine transcription callback. Failure tests
 * also compare every file in the folder before and after the run.
 */
#include "tests/testsupport/testsupport.h"
#include "tests/testsupport/tool/qblibrun.h"
#include "tools/qblib/qblib.h"
#include "tools/qblib/wordconvert.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <QtTest>

namespace {

using Run = ToolRun;

// A failed open records the failure through QVERIFY, which returns from this helper only; the
// calling test goes on and fails at its next check.
void writeText(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Rows of an exported book: english, phonetic, chinese.
QList<QStringList> tsvRows(const QString &path)
{
    QList<QStringList> rows;
    const QStringList lines = QString::fromUtf8(fileBytes(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines)
        rows << line.split(QLatin1Char('\t'));
    return rows;
}

// Six entries: cancel has only an American transcription and ATM none at all, which gives the one
// blank transcription buildExportRoundTrip expects. façade carries an accent that GBK cannot hold.
const QByteArray SampleList = "english\tuk\tus\tchinese\n"
                              "abandon\tə'bænd(ə)n\tə'bændən\tv. 丢弃；放弃，抛弃\n"
                              "façade\tfə'sɑːd\t\tn. 正面\n"
                              "cancel\t\t'kænsl\tvt. 取消，撤销；删去 n. 炸药\n"
                              "living room\t'lɪvɪŋ ru:m\t\t客厅\n"
                              "on\tɒn\tɑn\t在⋯⋯上\n"
                              "ATM\t\t\tabbr. 自动取款机\n";

} // namespace

class tst_qblib : public QObject
{
    Q_OBJECT
private slots:
    // The tool shares the data library's rules and no more: it links no Qt
    // GUI or widget library, so it runs where no display is.
    void linksNoGuiLibrary()
    {
        // Uses the system ldd on the built binary, with a 30 second limit; QB_BINARY_DIR is the
        // build folder, fixed at compile time.
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), {QStringLiteral(QB_BINARY_DIR "/tools/qblib/qblib")});
        QVERIFY(ldd.waitForFinished(30000));
        const QString libraries = QString::fromLocal8Bit(ldd.readAllStandardOutput());
        QVERIFY2(libraries.contains(QStringLiteral("libQt6Core")), qPrintable(libraries));
        QVERIFY2(!libraries.contains(QStringLiteral("libQt6Gui")), qPrintable(libraries));
        QVERIFY2(!libraries.contains(QStringLiteral("libQt6Widgets")), qPrintable(libraries));
    }

    // Columns are the British field, the American field, the expected code, and whether the
    // American field supplied it; every code made must be at most 20 characters.
    void phonetic_data()
    {
        QTest::addColumn<QString>("uk");
        QTest::addColumn<QString>("us");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("fromUs");
        // clang-format off
        QTest::addRow("optional sound spoken") << "ə'bænd(ə)n" << "" << "3'b5nd3n" << false;
        QTest::addRow("length and small capitals") << "'fɑːməsɪ" << "" << "'f1:m3si" << false;
        QTest::addRow("secondary stress comma") << ",pɑːsɪ'məʊnɪəs" << "" << ";p1:si'm3uni3s" << false;
        QTest::addRow("secondary stress mark") << "ˌʌndər'estɪmeɪt" << "" << ";2nd3r'estimeit" << false;
        QTest::addRow("symbols") << "ʃɔːt ðæt θɪŋ" << "" << "76:t-85t-0i9" << false;
        QTest::addRow("more symbols") << "'meʒə ɡʊd" << "" << "'me=3-gud" << false;
        QTest::addRow("notes and first alternative") << "(for v.) dɪ'zɜːt; (for n.) 'dezət" << "" << "di'z3:t"
                                                     << false;
        QTest::addRow("square brackets") << "[leŋθ]" << "" << "le90" << false;
        QTest::addRow("syllable break dropped") << "ˈpref.ɪs" << "" << "'prefis" << false;
        QTest::addRow("slashes") << "/suːˈpɜːrb/" << "" << "su:'p3:rb" << false;
        QTest::addRow("full-width comma separates") << "ˈvaɪə，ˈviːə" << "" << "'vai3" << false;
        QTest::addRow("comma and blank separate") << "də'luks, də'lʌks" << "" << "d3'luks" << false;
        QTest::addRow("final linking r dropped") << "'rezəvwɑ: (r)" << "" << "'rez3vw1:" << false;
        QTest::addRow("quotation mark as stress") << "‘ɛθɪks" << "" << "'e0iks" << false;
        QTest::addRow("phrase joined by hyphen") << "'lɪvɪŋ ru:m" << "" << "'livi9-ru:m" << false;
        // When the full code is over 20 characters, optional sounds go first; if it is still too
        // long, secondary stress marks go as well, as the next row shows.
        QTest::addRow("optional sounds dropped to fit")
            << "ˌɪntəˌnæʃ(ə)nəlaɪˈzeɪʃ(ə)n" << "" << ";int3;n57n3lai'zei7n" << false;
        QTest::addRow("secondary stress dropped to fit") << "ˌɪntəˌnæʃənəlaɪˈzeɪʃən" << "" << "int3n573n3lai'zei73n" << false;
        // A code that stays over 20 characters after both reductions is left empty rather than
        // cut, and a too-long British field does not fall back to the American one.
        QTest::addRow("too long is blank, never cut") << "ˌdiːɪnˌstɪtjuːʃənəlaɪˈzeɪʃən" << "" << "" << false;
        QTest::addRow("too long is blank, never American")
            << "ˌdiːɪnˌstɪtjuːʃənəlaɪˈzeɪʃən" << "dɪɪnstɪtuʃənəlɪzeʃən" << "" << false;
        // The American field is used only when the British one is empty or holds a symbol the
        // rules do not know.
        QTest::addRow("american when british empty") << "" << "'klʌtɚ" << "'kl2t3r" << true;
        QTest::addRow("american when british unknown") << "ʔæt" << "kæt" << "k5t" << true;
        // A field that is only part of a transcription gives no code at all.
        QTest::addRow("partial transcription is blank") << "-ɡɪt; 'dɛlɪɡeɪt" << "" << "" << false;
        QTest::addRow("nothing") << "" << "" << "" << false;
        // clang-format on
        // British lists written in the other notation take the common one.
        QTest::addRow("ʌɪ is ai") << "wʌɪt"
                                  << ""
                                  << "wait" << false;
        QTest::addRow("ɛ is e, ɛː is e3") << "vɛdʒɪ'tɛːrɪən"
                                          << ""
                                          << "ved=i'te3ri3n" << false;
        QTest::addRow("a alone is 5") << "waks"
                                      << ""
                                      << "w5ks" << false;
        QTest::addRow("a: is 1:") << "ri'ga:dz"
                                  << ""
                                  << "ri'g1:dz" << false;
        // The ɛ mapping to e applies to British fields only; the same letter in an American field
        // becomes a different code.
        QTest::addRow("american keeps its ɛ") << ""
                                              << "'wɛdər"
                                              << "'w4d3r" << true;
    }
    void phonetic()
    {
        QFETCH(QString, uk);
        QFETCH(QString, us);
        QFETCH(QString, code);
        QFETCH(bool, fromUs);
        // convertPhonetic gives the code, whether it came from the American field, and a note.
        const wordconvert::PhoneticResult r = wordconvert::convertPhonetic(uk, us);
        QCOMPARE(r.code, code);
        QVERIFY(r.code.size() <= 20);
        // Where no code comes out, a note must explain why; fromUs is only checked when a code was
        // made.
        if (!code.isEmpty())
            QCOMPARE(r.fromUs, fromUs);
        else
            QVERIFY(!r.note.isEmpty());
    }

    // The machine's transcription as the lists write it: stress before the
    // syllable, none in one syllable, its own vowel symbols in the lists'.
    void machinePhonetic_data()
    {
        QTest::addColumn<QString>("ipa");
        QTest::addColumn<QString>("code");
        QTest::addRow("stress before the syllable") << "həlˈəʊ"
                                                    << "h3'l3u";
        QTest::addRow("one syllable has none") << "kˈat"
                                               << "k5t";
        QTest::addRow("onset kept whole") << "ɐɡɹˈiː"
                                          << "3'gri:";
        QTest::addRow("secondary stress before the primary") << "ˌʌndəstˈand"
                                                             << ";2nd3'st5nd";
        QTest::addRow("longest onset") << "ɛkstɹˈɔːdɪnəɹi"
                                       << "ek'str6:din3ri";
        QTest::addRow("no secondary stress after the primary") << "sˈɛɹəfˌɪk"
                                                               << "'ser3fik";
        QTest::addRow("reduced vowels") << "ɐbˈaʊt"
                                        << "3'baut";
        QTest::addRow("phrase") << "ɪn fɹˈʌnt ɒv"
                                << "in-fr2nt-6v";
        QTest::addRow("secondary stress dropped to fit") << "tˌɛlɪkəmjˌuːnɪkˈeɪʃənz"
                                                         << "telik3mju:ni'kei73nz";
        // One unknown symbol leaves the whole code empty rather than a partial transcription.
        QTest::addRow("unknown symbol leaves it blank") << "bˈɑ̃ʁ"
                                                        << "";
    }
    void machinePhonetic()
    {
        QFETCH(QString, ipa);
        QFETCH(QString, code);
        // Only the code field of the result is compared here.
        QCOMPARE(wordconvert::convertMachineIpa(ipa).code, code);
    }

    // What the check takes for an American code, and British codes it leaves.
    void americanCodes_data()
    {
        // An American-looking code is any for which americanCodeProblem returns non-empty text;
        // British codes must get an empty answer.
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("american");
        QTest::addRow("r after a vowel") << "'kl2t3r" << true;
        QTest::addRow("r-coloured long vowel") << "s3:rd=" << true;
        QTest::addRow("o") << "di'nout" << true;
        QTest::addRow("American ɛ") << "'w4d3r" << true;
        QTest::addRow("British") << "'f1:m3si" << false;
        QTest::addRow("r before a vowel") << "'ri83m" << false;
        QTest::addRow("linking r before a stressed vowel") << "int3r'5kt" << false;
        QTest::addRow("oi is no o") << "b6il" << false;
    }
    void americanCodes()
    {
        QFETCH(QString, code);
        QFETCH(bool, american);
        QCOMPARE(!wordconvert::americanCodeProblem(code).isEmpty(), american);
    }

    // Columns are the gloss, the kept meaning and the shortened flag. Every kept meaning must fit
    // 20 GBK bytes, where a Chinese character or full-width mark takes two bytes and ASCII takes
    // one.
    void chinese_data()
    {
        QTest::addColumn<QString>("gloss");
        QTest::addColumn<QString>("meaning");
        QTest::addColumn<bool>("shortened");
        // clang-format off
        QTest::addRow("fits whole") << "n. 能力" << "n. 能力" << false;
        QTest::addRow("without part of speech") << "尺子" << "尺子" << false;
        // The whole gloss is 28 bytes. Each part of speech keeps its first meaning before any gets
        // a second: "vt. 取消 n. 炸药" is 4 + 4 + 4 + 4 = 16 bytes.
        QTest::addRow("each part of speech before a second meaning") << "vt. 取消，撤销；删去 n. 炸药"
                                                                     << "vt. 取消 n. 炸药" << true;
        // "v. 加；添 n. 加法" is 17 bytes; adding "；加号" would make 23, so the meanings stop there.
        QTest::addRow("more meanings while they fit") << "v. 加；添 n. 加法；加号；和"
                                                      << "v. 加；添 n. 加法" << true;
        QTest::addRow("a meaning that does not fit is skipped")
            << "v. 加；在某一方面特别节约地使用；添 n. 加法" << "v. 加；添 n. 加法" << true;
        QTest::addRow("another part of speech shows its first meaning or waits")
            << "adj. 专利的；新奇的 n. 专利权；执照" << "adj. 专利的；新奇的" << true;
        QTest::addRow("a field-labelled other part of speech waits")
            << "v. 后悔；忏悔 adj. [植]匍匐生根的" << "v. 后悔；忏悔" << true;
        QTest::addRow("a meaning shown already does not count as first")
            << "n. 计划；平面图 v. 计划；设计" << "n. 计划 v. 设计" << true;
        QTest::addRow("second part of speech fits") << "v. 加 n. 加法；加数" << "v. 加 n. 加法；加数" << false;
        QTest::addRow("notes go before the part of speech")
            << "n. [医]整形外科,整形术" << "n. 整形外科，整形术" << true;
        QTest::addRow("part of speech before a further near-synonym")
            << "adj. (面)颊的,口的,口腔的" << "adj. 颊的，口的" << true;
        QTest::addRow("part of speech dropped only when nothing fits with it")
            << "n. 一系列事件中的事件；插曲" << "一系列事件中的事件" << true;
        QTest::addRow("tortoise-shell bracket note")
            << "adj. 〔古代美索不达米亚人使用的〕楔形文字的" << "adj. 楔形文字的" << true;
        QTest::addRow("origin note") << "n. <法>[集合名词]精华,精锐,中坚分子" << "n. 精华，精锐" << true;
        QTest::addRow("English after an equals sign") << "adj. 不可避免的=unavoidable" << "adj. 不可避免的" << true;
        // Collapsing a repeated mark does not count as shortening.
        QTest::addRow("part of speech written twice") << "n. n. n. 半导体" << "n. 半导体" << false;
        QTest::addRow("no separator at the end") << "n. 能力，智能；" << "n. 能力，智能" << false;
        QTest::addRow("cut between near-synonyms")
            << "adj. (好)内省的, (好)自省的, (好)反省的" << "adj. 内省的，自省的" << true;
        QTest::addRow("a later near-synonym that fits") << "在灰泥的墙壁上作的水彩画,壁画" << "壁画" << true;
        QTest::addRow("GBK equivalent") << "在⋯⋯上" << "在……上" << false;
        QTest::addRow("no Chinese at all") << "n. /" << "" << false;
        QTest::addRow("a meaning without Chinese is none")
            << "n. /；未婚夫，未婚妻，订婚的人" << "n. 未婚夫，未婚妻" << true;
        // The single meaning is 19 characters, 38 bytes even without its mark, so nothing fits and
        // the result is empty with a problem set.
        QTest::addRow("no meaning fits") << "n. 装在墙上作装饰或纪念用的薄金属板或瓷片" << "" << false;
        QTest::addRow("mark glued to its meaning") << "v. 沸腾；汽化vt煮沸"
                                                   << "v. 沸腾；汽化；煮沸" << true;
        QTest::addRow("glued a. and ad.") << "prep. 在…里ad进，入"
                                          << "prep. 在…里 adv. 进" << true;
        QTest::addRow("mark before a mark") << "v. aux已经 v. 有；吃"
                                            << "v. 有；吃 aux. 已经" << true;
        QTest::addRow("glued mark repeating the part of speech") << "n. n邻居;同胞"
                                                                 << "n. 邻居；同胞" << true;
        QTest::addRow("dangling mark") << "n. 壁画n."
                                       << "n. 壁画" << false;
        QTest::addRow("a letter is no mark") << "n. 字母n"
                                             << "n. 字母n" << false;
        QTest::addRow("lone mark before a mark") << "aux. v v. 做，干，办"
                                                 << "v. 做，干，办" << true;
        QTest::addRow("part named twice in one mark") << "vi&vi&n. 停止，停息"
                                                      << "vi&n. 停止，停息" << false;
        QTest::addRow("shape letter stays") << "n. (军人的)v形臂章"
                                            << "n. (军人的)v形臂章" << false;
        QTest::addRow("surname note") << "v. 借；借用；从其他语言中引入 n. (Borrow)人名；(英)博罗"
                                      << "v. 借；借用" << true;
        QTest::addRow("cross-references") << "v. 弄脏=smirch=smear（用湿弄脏）"
                                          << "v. 弄脏（用湿弄脏）" << true;
        QTest::addRow("English notes and inflections") << "n. -ses(1)报应；公正的惩罚(2)[希神]报应女神"
                                                       << "n. 报应；公正的惩罚" << true;
        QTest::addRow("plural note") << "n. (plaxes)轴，轴心"
                                     << "n. 轴，轴心" << true;
        QTest::addRow("meaning that is only a note") << "n. 水银，汞；【天】"
                                                     << "n. 水银，汞" << true;
        QTest::addRow("same meaning twice") << "pron. 她（she的宾格）；她的（she的所有格）；她（指某个国家）"
                                            << "pron. 她；她的" << true;
        QTest::addRow("same part of speech twice") << "v. 骗取；哄 v. 行骗"
                                                   << "v. 骗取；哄；行骗" << true;
        QTest::addRow("homograph abbreviation") << "prep. 在；以 abbr. 密封的（airtight）；气温（air temperature）"
                                                << "prep. 在；以" << true;
        QTest::addRow("rare sense yields") << "n. <古>知道；智慧；才智"
                                           << "n. 智慧；才智；知道" << true;
        QTest::addRow("capitalised word yields") << "n. [M-]水星；水银，汞"
                                                 << "n. 水银，汞；水星" << true;
        QTest::addRow("cut to give the next part of speech room") << "n. 掩蔽处，躲避处；掩蔽 v. 掩蔽，躲避，庇护"
                                                                  << "n. 掩蔽处 v. 掩蔽" << true;
        QTest::addRow("a note back where there is room") << "v. （把门）关上；锁；闩上门闩"
                                                         << "v. （把门）关上；锁" << true;
        // Shortened marks are written out in full, and ASCII commas between meanings become
        // full-width ones, which counts as shortened.
        QTest::addRow("a and ad are adj. and adv.") << "ad. 非常,极端地"
                                                    << "adv. 非常，极端地" << true;
        QTest::addRow("v with vt is v") << "vt&v. 偶然碰到；遭遇"
                                        << "v. 偶然碰到；遭遇" << false;
        QTest::addRow("verbal noun") << "vbl. 洒水"
                                     << "n. 洒水" << false;
        QTest::addRow("combined mark split by the meanings") << "a&n. 好的，好事"
                                                             << "adj. 好的 n. 好事" << true;
        QTest::addRow("combined mark for both stays") << "n&a. 长方形(的)"
                                                      << "n&adj. 长方形(的)" << false;
        QTest::addRow("name of several countries") << "adv. 又；再一次 n. （英、保）阿盖恩"
                                                   << "adv. 又；再一次" << true;
        QTest::addRow("a register note is no name") << "n. （英）铁路；轨道"
                                                    << "n. （英）铁路；轨道" << false;
        QTest::addRow("domain name") << "adv. 通过；经过；[互联网]白俄罗斯的国家代码顶级域名"
                                     << "adv. 通过；经过" << true;
        QTest::addRow("currency of another word")
            << "n. [解剖]结肠；冒号（用于引语、说明、例证等之前）；科郎（哥斯达黎加货币单位）"
            << "n. 结肠；冒号" << true;
        QTest::addRow("currency first stays") << "n. 日元（日本货币单位）；渴望 v. 渴望"
                                              << "n. 日元 v. 渴望" << true;
        QTest::addRow("lost gap mark") << "prep. 对；与相对；对抗"
                                       << "prep. 对；与…相对" << true;
        QTest::addRow("lost gap mark in a whole meaning") << "ad&prep. 在上"
                                                          << "adv&prep. 在…上" << true;
        QTest::addRow("full-width comma") << "adj. 平的,平滑的"
                                          << "adj. 平的，平滑的" << true;
        QTest::addRow("number comma stays") << "num. 一千（1,000）"
                                            << "num. 一千（1,000）" << false;
        QTest::addRow("inflected form of another word goes") << "adj. 口语的，口头的 v. 说（speak的过去分词）"
                                                             << "adj. 口语的，口头的" << true;
        QTest::addRow("inflected form as the main sense stays") << "v. 离开（leave的过去式）"
                                                                << "v. 离开" << true;
        QTest::addRow("a further meaning shortened, not dropped") << "adj. 绝望的；不顾一切的，拼死的"
                                                                  << "adj. 绝望的；拼死的" << true;
        QTest::addRow("stray closing bracket") << "n. 过剩，剩余)"
                                               << "n. 过剩，剩余" << true;
        QTest::addRow("angle-bracket register note") << "n. 喷射；〈口，贬〉无名小辈"
                                                     << "n. 喷射；无名小辈" << true;
        QTest::addRow("near-synonym given again") << "n. 问题；习题，问题"
                                                  << "n. 问题；习题" << true;
        QTest::addRow("near-synonym of an earlier meaning") << "v. 拉，拖；拉，拉力；拖，拉"
                                                            << "v. 拉，拖；拉力" << true;
        QTest::addRow("near-synonym given again with a note") << "v. 推，（使劲）推"
                                                              << "v. 推" << true;
        QTest::addRow("same text under two marks") << "v. 耸肩 n. 耸肩"
                                                   << "v&n. 耸肩" << true;
        // A plain v. merges with vt. into one verb, while vi. and vt. stay under separate marks.
        QTest::addRow("v. beside vt. is one verb") << "v. 聚集 vt. 收集"
                                                   << "v. 聚集；收集" << true;
        QTest::addRow("v. beside a combined vi.") << "v. 使爆裂 vi&n. 爆炸"
                                                  << "v. 使爆裂 v&n. 爆炸" << false;
        QTest::addRow("vt. beside vi. stay apart") << "vi. 抵消 vt. 取消"
                                                   << "vi. 抵消 vt. 取消" << false;
        // clang-format on
    }
    void chinese()
    {
        QFETCH(QString, gloss);
        QFETCH(QString, meaning);
        QFETCH(bool, shortened);
        // The result carries the text, a shortened flag and a problem.
        const wordconvert::ChineseResult r = wordconvert::convertChinese(gloss);
        QCOMPARE(r.text, meaning);
        QCOMPARE(r.shortened, shortened);
        // Both bounds hold for every row, including empty results.
        QVERIFY(gbk::representable(r.text));
        QVERIFY(gbk::length(r.text) <= 20);
        // A problem is reported exactly when no meaning survived.
        QCOMPARE(r.problem.isEmpty(), !meaning.isEmpty());
    }

    // The main part of speech, when the word's lists agree on one, comes
    // first; the abbreviation of an abbreviation stays.
    void chineseOptions_data()
    {
        QTest::addColumn<QString>("gloss");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("mainPos");
        QTest::addColumn<QString>("meaning");
        QTest::addRow("noun first") << "v. 修理；篡改，伪造；为…治病 n. 医生；博士"
                                    << "doctor"
                                    << "n"
                                    << "n. 医生 v. 修理";
        QTest::addRow("preposition first") << "adv. 向前；（门等）关上 prep. 到；向；朝…方向"
                                           << "to"
                                           << "prep"
                                           << "prep. 到 adv. 向前";
        QTest::addRow("list order without a main one") << "v. 修理；篡改 n. 医生；博士"
                                                       << "doctor"
                                                       << ""
                                                       << "v. 修理 n. 医生";
        QTest::addRow("abbreviation keeps abbr.") << "abbr. 调幅 v. 是"
                                                  << "AM"
                                                  << ""
                                                  << "abbr. 调幅 v. 是";
        QTest::addRow("word drops a homograph's abbr.") << "abbr. 调幅 v. 是"
                                                        << "am"
                                                        << ""
                                                        << "v. 是";
    }
    // mainPos puts that part of speech first. The english spelling decides whether an abbr. sense
    // stays: "AM" keeps it, "am" drops it.
    void chineseOptions()
    {
        QFETCH(QString, gloss);
        QFETCH(QString, english);
        QFETCH(QString, mainPos);
        QFETCH(QString, meaning);
        wordconvert::ChineseOptions options;
        options.english = english;
        options.mainPos = mainPos;
        QCOMPARE(wordconvert::convertChinese(gloss, options).text, meaning);
        // Every gloss here yields at least one part of speech for the given headword.
        QCOMPARE(wordconvert::partsOfSpeech(gloss, english).value(0).isEmpty(), false);
    }

    // What the word's other lists give: a side part of speech none of them
    // gives waits in a gloss several lists share; a list with only a special
    // sense shows the meaning the others agree on first, and keeps its own.
    void chineseOtherLists_data()
    {
        QTest::addColumn<QString>("gloss");
        QTest::addColumn<QStringList>("othersPos");
        QTest::addColumn<bool>("shared");
        QTest::addColumn<QString>("lead");
        QTest::addColumn<QString>("meaning");
        const QString compact = "adj. 紧凑的，紧密的；简洁的 n. 合同，契约";
        // clang-format off
        QTest::addRow("own list only") << compact << QStringList{"adj"} << false << ""
                                       << "adj. 紧凑的 n. 合同";
        QTest::addRow("shared gloss: the others' part of speech first") << compact << QStringList{"adj"} << true << ""
                                                                        << "adj. 紧凑的，紧密的";
        QTest::addRow("shared gloss, the others give it too") << compact << QStringList{"adj", "n"} << true << ""
                                                              << "adj. 紧凑的 n. 合同";
        QTest::addRow("main meaning first") << "n. （法庭的）专席" << QStringList{"n"} << false << "盒子，箱子"
                                            << "n. 盒子，箱子；专席";
        QTest::addRow("main meaning cut to make room") << "v. 买卖毒品" << QStringList{"v"} << false << "处理，对付"
                                                       << "v. 处理；买卖毒品";
        QTest::addRow("a shorter near-synonym of the main meaning makes room")
            << "n. （谋职者的）个人简历" << QStringList{"v"} << false << "重新开始，继续" << "v. 继续 n. 个人简历";
        QTest::addRow("own meaning kept when both do not fit")
            << "n. （谋职者的）个人简历" << QStringList{"v"} << false << "重新开始" << "n. 个人简历";
        QTest::addRow("no lead when the gloss has it") << "v. 处理，安排" << QStringList{"v"} << false << "处理事务"
                                                       << "v. 处理，安排";
        QTest::addRow("no lead without marks") << "司机" << QStringList{"n"} << false << "驾驶员"
                                               << "司机";
        // clang-format on
    }
    void chineseOtherLists()
    {
        QFETCH(QString, gloss);
        QFETCH(QStringList, othersPos);
        QFETCH(bool, shared);
        QFETCH(QString, lead);
        QFETCH(QString, meaning);
        wordconvert::ChineseOptions o;
        // mainPos and leadPos come from the first of the other lists' parts: {"adj", "n"} gives
        // mainPos "adj" and leadPos "adj.".
        o.mainPos = othersPos.first();
        o.othersPos = othersPos;
        o.sharedGloss = shared;
        o.leadPos = othersPos.first() + QLatin1Char('.');
        // An empty lead means the other lists agree on no meaning to put first.
        o.leadMeaning = lead;
        const QString text = wordconvert::convertChinese(gloss, o).text;
        QCOMPARE(text, meaning);
        // Whatever the options add or reorder, the result still fits 20 GBK bytes.
        QVERIFY(gbk::length(text) <= 20);
    }

    // Every mechanical fault the check knows, and lettered terms it lets be.
    void meaningFindings_data()
    {
        QTest::addColumn<QString>("meaning");
        QTest::addColumn<QString>("finding");
        QTest::addRow("sound") << "n. 医生；博士 v. 修理"
                               << "";
        QTest::addRow("lettered terms") << "n. X光；T-恤衫；卡拉OK；v形臂章；字母n"
                                        << "";
        QTest::addRow("glued mark") << "v. 沸腾；汽化vt煮沸"
                                    << "意思中夹着词性“vt”";
        QTest::addRow("mark at the end") << "n. 壁画n."
                                         << "意思中夹着词性“n”";
        QTest::addRow("English word") << "v. 超过=surpass"
                                      << "意思中夹着英文“surpass”";
        QTest::addRow("grammar note") << "vbl. drive的过去式"
                                      << "意思中夹着英文“drive”";
        QTest::addRow("only a note") << "（接邮件地址）"
                                     << "只有注释，没有汉字";
        QTest::addRow("name placeholder") << "v. 借 n. 人名"
                                          << "只是人名注释";
        QTest::addRow("part of speech twice") << "v. 开始 v. 开始"
                                              << "词性“v.”出现两次";
        QTest::addRow("repeated element") << "vi&vi&n. 停止"
                                          << "词性“vi&vi&n.”中有重复的部分";
        QTest::addRow("two marks in a row") << "aux. v. 做"
                                            << "词性“aux.”后面没有意思";
        QTest::addRow("unbalanced bracket") << "n. (日，月落"
                                            << "“()”不成对";
        QTest::addRow("unbalanced quotation mark") << "n. 情境“；剧本"
                                                   << "““””不成对";
        QTest::addRow("dangling separator") << "adj. 放肆无礼的,"
                                            << "以分隔符开头或结尾";
        QTest::addRow("separator after the mark") << "n&a. ，验尸"
                                                  << "以分隔符开头或结尾";
        QTest::addRow("same meaning twice") << "n. 压力；压力"
                                            << "在同一词性下出现两次";
        QTest::addRow("mark not in the house style") << "a&n. 好的，好事"
                                                     << "词性“a&n.”不是规范写法";
        QTest::addRow("v with vt") << "vt&v. 偶然碰到"
                                   << "词性“vt&v.”不是规范写法";
        QTest::addRow("no part of speech") << "neg. 没什么"
                                           << "词性“neg.”不是规范写法";
        QTest::addRow("near-synonym twice") << "v. 发展，进化；进化"
                                            << "近义词“进化”在同一词性下出现两次";
        QTest::addRow("near-synonym twice in one meaning") << "n. 僵局，僵局"
                                                           << "近义词“僵局”在同一词性下出现两次";
        QTest::addRow("same text under two marks") << "num. 七个 n. 七个"
                                                   << "词性“num.”与“n.”的意思相同";
        QTest::addRow("v beside vt") << "v. 沸腾 vt. 煮沸"
                                     << "动词既标作 v. 又标作 vt. 或 vi.";
        QTest::addRow("v beside a combined vi") << "v. 使爆裂 vi&n. 爆炸"
                                                << "动词既标作 v. 又标作 vt. 或 vi.";
        QTest::addRow("near-synonym again under another mark") << "n. 问题 v. 问题，难题"
                                                               << "";
        QTest::addRow("vt beside vi") << "vi. 相互抵消 vt. 取消"
                                      << "";
    }
    void meaningFindings()
    {
        QFETCH(QString, meaning);
        QFETCH(QString, finding);
        const QStringList found = wordconvert::meaningFindings(meaning);
        // Findings are joined with newlines. An expected finding need only appear somewhere, so
        // one meaning may report several faults, while a clean row must report none.
        if (finding.isEmpty())
            QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
        else
            QVERIFY2(found.join('\n').contains(finding), qPrintable(found.join('\n')));
    }

    // An override replaces the rules' meaning or transcription, in its own
    // book or in every book; a phonetic override is lent as the word's own.
    void overridesApply()
    {
        QTemporaryDir dir;
        // Words are stored in list order: doctor 0, it 1, do 2, do it 3, pen 4.
        writeText(dir.filePath("junior.tsv"), "english\tuk\tus\tchinese\n"
                                              "doctor\t'dɒktə\t\tv. 修理；篡改 n. 医生\n"
                                              "it\taɪ ti\t\tpron. 它\n"
                                              "do\tduː\t\tv. 做\n"
                                              "do it\t\t\t做吧\n"
                                              "pen\tpen\t\tn. 钢笔\n");
        // Columns are english, book, chinese, phonetic and reason. An empty book applies the line
        // to every book, and the book is named without its file extension.
        writeText(dir.filePath("ov.tsv"), "english\tbook\tchinese\tphonetic\treason\n"
                                          "# a comment\n"
                                          "doctor\tjunior\tn. 医生；博士\t\tverb sense is rare\n"
                                          "doctor\t\tn. 医师\t\tfor every book\n"
                                          "it\t\t\tit\ttranscription of IT\n"
                                          "ruler\tjunior\t尺子\t\tnot in the list\n");
        const QString lib = dir.filePath("b.lib");
        const Run r = qblibRun(
            {"build", dir.filePath("junior.tsv"), "-o", lib, "--variant", "1", "--overrides", dir.filePath("ov.tsv")});
        // The ruler line names a word absent from the list, yet the build still succeeds; it only
        // warns.
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains("按修订表改动 2"), qPrintable(r.out));
        QVERIFY2(r.err.contains("ov.tsv:6：“ruler”不在 junior.tsv 中"), qPrintable(r.err));
        LibraryFile file;
        QVERIFY(readLibraryFile(lib, &file));
        // junior's own line wins over the every-book line for doctor, while the transcription
        // still comes from the list.
        QCOMPARE(UnscrambleWord(file.words[0], 1), word("doctor", "'d6kt3", "n. 医生；博士"));
        QCOMPARE(UnscrambleWord(file.words[1], 1), word("it", "it", "pron. 它"));
        // The phrase "do it" has no transcription in the list; it is built from its words, with
        // the override's code for "it" used as that word's own.
        QCOMPARE(UnscrambleWord(file.words[3], 1).Phonetic.trimmed(), QStringLiteral("du:-it"));

        // The same table for another book: only the line for every book.
        writeText(dir.filePath("cet4.tsv"), "english\tuk\tus\tchinese\ndoctor\t\t\tn. 医生，医师\n");
        // For cet4 only the every-book doctor line applies, so the meaning becomes "n. 医师".
        QCOMPARE(qblibRun({"build", dir.filePath("cet4.tsv"), "-o", lib, "--variant", "1", "--overrides",
                           dir.filePath("ov.tsv")})
                     .code,
                 0);
        QVERIFY(readLibraryFile(lib, &file));
        QCOMPARE(UnscrambleWord(file.words[0], 1).Chinese.trimmed(), QStringLiteral("n. 医师"));

        // A list without marks shows the line for every book without them; a
        // book's own line replaces that line as a whole, transcription too.
        writeText(dir.filePath("primary.tsv"), "english\tuk\tus\tchinese\n"
                                               "doctor\t\t\t医生\n"
                                               "it\taɪ ti\t\t它\n");
        writeText(dir.filePath("ov2.tsv"), "english\tbook\tchinese\tphonetic\treason\n"
                                           "doctor\t\tn. 医生 v. 修理\t\tfor every book\n"
                                           "it\t\tpron. 它\tit\ttranscription of IT\n"
                                           "it\tprimary\t它，这\t\tprimary's own\n");
        QCOMPARE(qblibRun({"build", dir.filePath("primary.tsv"), "-o", lib, "--variant", "1", "--overrides",
                           dir.filePath("ov2.tsv")})
                     .code,
                 0);
        QVERIFY(readLibraryFile(lib, &file));
        // primary writes no part-of-speech marks, so the every-book meaning is shown without them,
        // joined by "；".
        QCOMPARE(UnscrambleWord(file.words[0], 1).Chinese.trimmed(), QStringLiteral("医生；修理"));
        // primary's own line for "it" replaces the every-book line as a whole, so its code comes
        // from the list's "aɪ ti" rather than the override's "it".
        QCOMPARE(UnscrambleWord(file.words[1], 1), word("it", "ai-ti", "它，这"));

        // overrides-check takes the lists as one comma-separated argument and names each by its
        // base name.
        const Run checked = qblibRun({"overrides-check", dir.filePath("ov.tsv"), "--lists",
                                      dir.filePath("junior.tsv") + "," + dir.filePath("cet4.tsv")});
        // One problem is enough to exit 1. The summary counts four override lines, two tied to a
        // single book.
        QCOMPARE(checked.code, 1);
        QVERIFY2(checked.err.contains("ov.tsv:6：“ruler”不在 junior 中"), qPrintable(checked.err));
        QVERIFY2(checked.out.contains("4 行修订（2 行只改一本书），1 个问题"), qPrintable(checked.out));
    }

    void overridesRejectBadLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("message");
        // "n. 医生；博士；医师；大夫" is 3 bytes for "n. " plus four two-character words and three "；", 8 × 2
        // + 3 × 2 = 22 bytes, 25 in all.
        QTest::addRow("too long") << QByteArray("doctor\t\tn. 医生；博士；医师；大夫\t\tx")
                                  << "有 25 字节，超过 20 字节";
        QTest::addRow("no Chinese") << QByteArray("doctor\t\tn. doctor\t\tx") << "中没有汉字";
        QTest::addRow("mechanical fault") << QByteArray("doctor\t\tn. 医生n.\t\tx") << "意思中夹着词性“n”";
        QTest::addRow("not GBK") << QByteArray("doctor\t\tn. 医生\xf0\x9f\x98\x80\t\tx") << "GBK 无法表示";
        QTest::addRow("not a code") << QByteArray("it\t\t\tɪt\tx") << "不是音标代码";
        QTest::addRow("letter for no sound") << QByteArray("it\t\t\tcit\tx") << "中的字母“c”不代表任何音";
        QTest::addRow("a outside ai and au") << QByteArray("it\t\t\tat\tx") << "中的 a 不在 ai、au 中";
        QTest::addRow("nothing to change") << QByteArray("it\t\t\t\tx") << "释义和音标都是空的";
        QTest::addRow("no reason") << QByteArray("it\t\t\tit\t") << "没有写理由";
        QTest::addRow("bad book") << QByteArray("it\tjunior.tsv\t\tit\tx") << "应是词表文件名";
        QTest::addRow("columns") << QByteArray("it\t\tit") << "有 3 列，应有 5 列";
        QTest::addRow("twice") << QByteArray("it\t\t\tit\tx\nit\t\t\tit\ty") << "“it”已在第 2 行修订过";
    }
    void overridesRejectBadLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, message);
        QTemporaryDir dir;
        writeText(dir.filePath("words.tsv"), "english\tuk\tus\tchinese\ndoctor\t\t\tn. 医生\nit\t\t\tpron. 它\n");
        writeText(dir.filePath("ov.tsv"), "english\tbook\tchinese\tphonetic\treason\n" + line + "\n");
        const QString lib = dir.filePath("b.lib");
        const Run built =
            qblibRun({"build", dir.filePath("words.tsv"), "-o", lib, "--overrides", dir.filePath("ov.tsv")});
        QCOMPARE(built.code, 1);
        QVERIFY2(built.err.contains(message), qPrintable(built.err));
        QVERIFY(!QFileInfo::exists(lib));
        // The checking command alone must reject the same line.
        QCOMPARE(qblibRun({"overrides-check", dir.filePath("ov.tsv")}).code, 1);
    }

    void english_data()
    {
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("kept");
        // clang-format off
        QTest::addRow("blanks collapsed") << "  in  front of " << "in front of";
        QTest::addRow("accent GBK cannot hold") << "façade" << "facade";
        // Exactly 20 bytes is still allowed; "doing morning exercises" is 23 and is rejected,
        // leaving empty text and a problem.
        QTest::addRow("twenty bytes") << "abcdefghijklmnopqrst" << "abcdefghijklmnopqrst";
        QTest::addRow("over twenty bytes") << "doing morning exercises" << "";
        QTest::addRow("empty") << "  " << "";
        // clang-format on
    }
    void english()
    {
        QFETCH(QString, english);
        QFETCH(QString, kept);
        const wordconvert::EnglishResult r = wordconvert::convertEnglish(english);
        QCOMPARE(r.text, kept);
        QCOMPARE(r.problem.isEmpty(), !kept.isEmpty());
    }

    // TSV → build → export gives back the English and the converted fields;
    // the export builds again into the very same bytes.
    void buildExportRoundTrip()
    {
        QTemporaryDir dir;
        const QString list = dir.filePath("words.tsv");
        const QString lib = dir.filePath("e01.lib");
        writeText(list, SampleList);
        // Variant 3 must be passed again to export and to unscramble, or the fields read back
        // scrambled.
        const Run built = qblibRun({"build", list, "-o", lib, "--title", "测试词库", "--variant", "3"});
        QCOMPARE(built.code, 0);
        // ATM is the one word left without a transcription.
        QVERIFY2(built.out.contains("读入 6 词，收录 6，跳过 0，音标留空 1"), qPrintable(built.out));

        LibraryFile file;
        QVERIFY(readLibraryFile(lib, &file));
        QCOMPARE(file.header.Title.trimmed(), QStringLiteral("测试词库"));
        QCOMPARE(file.header.WordCount, 6);
        // The file grows by 60 bytes a word on top of 68: six words give 428 bytes.
        QCOMPARE(fileBytes(lib).size(), 68 + 6 * 60);
        QVERIFY(file.words[0].English.trimmed() != QStringLiteral("abandon")); // stored scrambled
        QCOMPARE(UnscrambleWord(file.words[0], 3).English.trimmed(), QStringLiteral("abandon"));

        const QString tsv = dir.filePath("out.tsv");
        QCOMPARE(qblibRun({"export", lib, "-o", tsv, "--variant", "3"}).code, 0);
        const QList<QStringList> rows = tsvRows(tsv);
        const QList<QStringList> expected = {
            {"english", "phonetic", "chinese"},     {"abandon", "3'b5nd3n", "v. 丢弃；放弃，抛弃"},
            {"facade", "f3's1:d", "n. 正面"},       {"cancel", "'k5nsl", "vt. 取消 n. 炸药"},
            {"living room", "'livi9-ru:m", "客厅"}, {"on", "6n", "在……上"},
            {"ATM", "", "abbr. 自动取款机"},
        };
        // Export writes one transcription column and the converted fields: façade loses its
        // accent, cancel takes its American code, and the gloss is shortened.
        QCOMPARE(rows, expected);

        const QString again = dir.filePath("again.lib");
        QCOMPARE(qblibRun({"build", tsv, "-o", again, "--title", "测试词库", "--variant", "3"}).code, 0);
        // Rebuilding from the exported fields gives identical bytes, so every rule leaves its own
        // output unchanged.
        QCOMPARE(fileBytes(again), fileBytes(lib));
    }

    void buildRejects_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("messages");
        const QByteArray header = "english\tuk\tus\tchinese\n";
        // Each row gives the file content, extra options and messages that must all appear on
        // standard error.
        QTest::addRow("empty file") << QByteArray() << QStringList() << QStringList{"words.tsv：文件是空的"};
        QTest::addRow("header only") << header << QStringList() << QStringList{"words.tsv：除列名外没有词条"};
        QTest::addRow("bad UTF-8") << header + "abandon\t\t\tv. 放弃\nab\xff\xfe\t\t\tx\n"
                                   << QStringList() << QStringList{"words.tsv:3：不是有效的 UTF-8 文本"};
        QTest::addRow("missing column") << QByteArray("english\tuk\tus\nabandon\tə\tə\n") << QStringList()
                                        << QStringList{"words.tsv:1：", "缺少 chinese 列"};
        QTest::addRow("missing fields") << header + "abandon\tə'bændən\n"
                                        << QStringList() << QStringList{"words.tsv:2：只有 2 列，至少应有 4 列"};
        QTest::addRow("unclosed quote") << QByteArray("english,chinese\n\"abandon,放弃\n") << QStringList()
                                        << QStringList{"words.tsv:2：引号没有结束"};
        // Both entries are skipped, so nothing is left to write and the build fails.
        QTest::addRow("over-long fields")
            << header + "doing morning exercises\t\t\t做早操\nplaque\t\t\tn. 装在墙上作装饰或纪念用的薄金属板或瓷片\n"
            << QStringList()
            << QStringList{"words.tsv:2：跳过：英文“doing morning exercises”有 23 字节，超过 20 字节",
                           "words.tsv:3：跳过：“plaque”释义中没有能放进 20 字节的意思", "没有一个词条可以收录"};
        // The duplicate alone would be skipped with a warning; --strict turns any skip into
        // failure.
        QTest::addRow("strict refuses any skip")
            << header + "abandon\t\t\tv. 放弃\nabandon\t\t\tv. 丢弃\n"
            << QStringList{"--strict"}
            << QStringList{"words.tsv:3：跳过：“abandon”与第 2 行重复", "有 1 个词条无法收录"};
        // Twenty-one Chinese characters are 42 GBK bytes, past the 40 allowed.
        QTest::addRow("title too long") << header + "abandon\t\t\tv. 放弃\n"
                                        << QStringList{"--title", "一二三四五六七八九十一二三四五六七八九十一"}
                                        << QStringList{"应为 1 到 40 个 GBK 字节"};
    }
    void buildRejects()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, options);
        QFETCH(QStringList, messages);
        QTemporaryDir dir;
        const QString list = dir.filePath("words.tsv");
        const QString lib = dir.filePath("e01.lib");
        writeText(list, content);
        const Run r = qblibRun(QStringList{"build", list, "-o", lib} + options);
        QCOMPARE(r.code, 1);
        for (const QString &m : messages)
            QVERIFY2(r.err.contains(m), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(lib));
        // The folder holds only the input afterwards: no library and no temporary file from a
        // half-made write.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"words.tsv"});
    }

    void buildSkipsAndReports()
    {
        QTemporaryDir dir;
        const QString list = dir.filePath("words.csv");
        // A comma-separated file with CRLF line ends, quoted fields holding an apostrophe and a
        // comma, and a blank line that is not counted as a word.
        writeText(list, "english,phonetic,chinese\r\n"
                        "\"teacher's desk\",,讲台\r\n"
                        "doing morning exercises,,做早操\r\n"
                        "\"teacher's desk\",,讲桌\r\n"
                        "\r\n"
                        "ruler,ru:l3,\"尺子,直尺\"\r\n");
        const Run r = qblibRun({"build", list, "-o", dir.filePath("b.lib"), "--variant", "2"});
        QCOMPARE(r.code, 0);
        // Four words read, two skipped: the 23-byte English and the repeat of "teacher's desk".
        // The one word kept without a transcription is "teacher's desk".
        QVERIFY2(r.out.contains("words.csv：读入 4 词，收录 2，跳过 2（英文无法收录 1，重复 1），音标留空 1"),
                 qPrintable(r.out));
        QVERIFY(r.err.contains("words.csv:3：跳过"));
        QVERIFY(r.err.contains("words.csv:4：跳过：“teacher's desk”与第 2 行重复"));
        LibraryFile file;
        QVERIFY(readLibraryFile(dir.filePath("b.lib"), &file));
        QCOMPARE(file.words.size(), 2);
        // ruler is the second kept word, since kept entries follow list order; its transcription
        // is already a code and is kept, and its ASCII comma becomes full-width.
        QCOMPARE(UnscrambleWord(file.words[1], 2), word("ruler", "ru:l3", "尺子，直尺"));
    }

    // Words and phrases without a transcription, and a word whose meaning
    // does not fit, borrow from the same word elsewhere in the list or in
    // the lexicon lists.
    void entriesBorrowWhatTheyLack()
    {
        QTemporaryDir dir;
        // The lexicon list supplies transcriptions and meanings but adds no words; only
        // words.tsv's six entries are stored.
        writeText(dir.filePath("words.tsv"), "english\tuk\tus\tchinese\n"
                                             "maths book\t\t\t数学书\n"
                                             "book\tbʊk\t\t书\n"
                                             "art room\t\t\t美术室\n"
                                             "Monday\t\t\t星期一\n"
                                             "AD\t\t\t公元\n"
                                             "episode\t\t\tn. 一系列事件中的一个事件\n");
        writeText(dir.filePath("more.tsv"), "english\tuk\tus\tchinese\n"
                                            "maths\tmæθs\t\t数学\n"
                                            "monday\t'mʌndeɪ\t\t星期一\n"
                                            "ad\tæd\t\tn. 广告\n"
                                            "episode\t'epɪsəʊd\t\tn. 一段经历\n");
        const QString lib = dir.filePath("b.lib");
        const Run r = qblibRun(
            {"build", dir.filePath("words.tsv"), "-o", lib, "--variant", "1", "--lexicon", dir.filePath("more.tsv")});
        QCOMPARE(r.code, 0);
        // Blank: art room and AD. Phrase: maths book. Same-word borrowing: Monday and episode.
        // Meaning from another list: episode.
        QVERIFY2(r.out.contains("收录 6，跳过 0，音标留空 2，音标取自美音 0，短语音标由单词拼成 1，"
                                "单词音标取自同词的其他词条 2，释义缩短 0，释义取自其他词表 1"),
                 qPrintable(r.out));
        LibraryFile file;
        QVERIFY(readLibraryFile(lib, &file));
        QCOMPARE(file.words.size(), 6);
        // The phrase joins the lexicon's "maths" and the list's own "book" with a hyphen.
        QCOMPARE(UnscrambleWord(file.words[0], 1).Phonetic.trimmed(), QStringLiteral("m50s-buk"));
        QVERIFY(UnscrambleWord(file.words[2], 1).Phonetic.isBlank()); // "art" is in no list
        QCOMPARE(UnscrambleWord(file.words[3], 1).Phonetic.trimmed(), QStringLiteral("'m2ndei"));
        QVERIFY(UnscrambleWord(file.words[4], 1).Phonetic.isBlank()); // AD is not "ad"
        // episode's own meaning is 11 characters, 22 bytes, too long even without its mark, so
        // both meaning and transcription come from the lexicon entry.
        QCOMPARE(UnscrambleWord(file.words[5], 1), word("episode", "'epis3ud", "n. 一段经历"));

        // Without the lexicon the word whose meaning does not fit is skipped.
        const Run alone = qblibRun({"build", dir.filePath("words.tsv"), "-o", lib, "--variant", "1"});
        QCOMPARE(alone.code, 0);
        QVERIFY2(alone.err.contains("words.tsv:7：跳过：“episode”释义中没有能放进 20 字节的意思"),
                 qPrintable(alone.err));
    }

    // Every word gets a British code: a list's own unless it is American,
    // then another list's British one, then the machine's, then the list's
    // American column only where it does not look American; function words
    // take their strong form.
    void britishCodesEverywhere()
    {
        // parseWordList and buildBook run in process, so the machine transcription can be replaced
        // by a callback and its calls recorded.
        qblib::WordList words, more;
        QString error;
        QVERIFY2(qblib::parseWordList("english\tuk\tus\tchinese\n"
                                      "butter\t\t'bʌtɚ\tn. 黄油\n"
                                      "cat\t\tkæt\tn. 猫\n"
                                      "zyx\t\t\tn. 某\n"
                                      "weather\t'wɛðɚ\t'wɛðɚ\tn. 天气\n"
                                      "to\ttə\ttə\tprep. 到\n"
                                      "the\tðə\tðə\tart. 这\n",
                                      "words.tsv", &words, &error),
                 qPrintable(error));
        QVERIFY2(qblib::parseWordList("english\tuk\tus\tchinese\nweather\t'weðə\t'wɛðɚ\tn. 天气\n", "more.tsv", &more,
                                      &error),
                 qPrintable(error));
        qblib::BookOptions o;
        o.title = QStringLiteral("书");
        o.lexicon << more;
        QStringList asked;
        // The callback answers only for butter and returns an empty string for everything else,
        // which the build treats as no answer.
        o.machineTranscription = [&asked](const QString &text) {
            asked << text;
            return text == QLatin1String("butter") ? QStringLiteral("bˈʌtə") : QString();
        };
        LibraryFile library;
        qblib::BuildReport report;
        QVERIFY2(qblib::buildBook(words, o, &library, &report, &error), qPrintable(error));
        QStringList codes;
        for (const WordRecord &w : library.words)
            codes << UnscrambleWord(w, o.scrambleVariant).Phonetic.trimmed();
        // butter gets the machine's British code; cat uses its American field, which does not look
        // American; zyx stays blank. weather's own British code looks American, so the lexicon's
        // is used; to and the take strong forms.
        QCOMPARE(codes, (QStringList{"'b2t3", "k5t", "", "'we83", "tu:", "8i:"}));
        // The machine is asked only where no acceptable British code was found earlier, in list
        // order; weather was settled by the lexicon first.
        QCOMPARE(asked, (QStringList{"butter", "cat", "zyx"}));
        QCOMPARE(report.machineMade, 1);
        QCOMPARE(report.blankPhonetic, 1);
        QCOMPARE(report.fromUs, 1);
        QCOMPARE(report.strongForms, 2);
        QCOMPARE(report.americanPhonetic, 0);
        // The summary line reports the counters checked above.
        QVERIFY2(report.summary("words.tsv").contains("音标由 eSpeak NG 生成 1，虚词改用强读式 2，美音音标 0"),
                 qPrintable(report.summary("words.tsv")));

        // eSpeak NG itself, as the build asks it.
        TestEnvironment env;
        // The real build with --machine-phonetics needs the external transcriber installed and
        // must reach the same code for butter.
        writeText(env.path("w.tsv"), "english\tuk\tus\tchinese\nbutter\t\t'bʌtɚ\tn. 黄油\n");
        const Run r =
            qblibRun({"build", env.path("w.tsv"), "-o", env.path("w.lib"), "--variant", "1", "--machine-phonetics"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains("音标由 eSpeak NG 生成 1"), qPrintable(r.out));
        LibraryFile built;
        QVERIFY(readLibraryFile(env.path("w.lib"), &built));
        QCOMPARE(UnscrambleWord(built.words.first(), 1).Phonetic.trimmed(), QStringLiteral("'b2t3"));
    }

    // In a book without marks a past form that shows its verb's meaning
    // carries the note （过去式）, after its first meaning and cut to fit; an
    // adjective's meaning or another word's sense does not.
    void pastFormsCarryTheirNote()
    {
        qblib::WordList words, verbs;
        QString error;
        QVERIFY2(qblib::parseWordList("english\tuk\tus\tchinese\n"
                                      "went\t\t\t去\n"
                                      "watched\t\t\t看\n"
                                      "stopped\t\t\t停止；停下来的那一刻\n"
                                      "went camping\t\t\t去野营\n"
                                      "tired\t\t\t疲倦的\n"
                                      "left\t\t\t左\n"
                                      "ate\t\t\t吃（过去式）\n",
                                      "words.tsv", &words, &error),
                 qPrintable(error));
        QVERIFY2(qblib::parseWordList("english\tuk\tus\tchinese\n"
                                      "go\t\t\tv. 去；走\n"
                                      "watch\t\t\tn. 手表 v. 观看；看\n"
                                      "stop\t\t\tv. 停止\n"
                                      "tire\t\t\tv. 使疲倦\n"
                                      "leave\t\t\tv. 离开\n"
                                      "eat\t\t\tv. 吃\n",
                                      "verbs.tsv", &verbs, &error),
                 qPrintable(error));
        // The verbs come only through the lexicon, so a past form is matched to its verb there.
        qblib::BookOptions o;
        o.title = QStringLiteral("书");
        o.lexicon << verbs;
        LibraryFile library;
        qblib::BuildReport report;
        QVERIFY2(qblib::buildBook(words, o, &library, &report, &error), qPrintable(error));
        QStringList meanings;
        for (const WordRecord &w : library.words)
            meanings << UnscrambleWord(w, o.scrambleVariant).Chinese.trimmed();
        // went, watched and stopped show their verb's meaning, stopped cut to its first. tired is
        // an adjective and left means something else, so neither gets the note; ate already has
        // it.
        QCOMPARE(meanings, (QStringList{"去（过去式）", "看（过去式）", "停止（过去式）", "去野营（过去式）", "疲倦的",
                                        "左", "吃（过去式）"}));
        // Only the four notes the build added are counted; ate's existing one is not.
        QCOMPARE(report.pastNotes, 4);
    }

    // The shipped layout: books, a catalogue in the given order, an empty
    // custom library; add puts a new book in the file after the last.
    void catalogAddAndCustomLibrary()
    {
        TestEnvironment env;
        const QString a = env.path("a.tsv"), b = env.path("b.tsv"), c = env.path("c.tsv");
        writeText(a, "english\tchinese\napple\t苹果\npear\t梨\n");
        writeText(b, "english\tchinese\ncat\t猫\n");
        writeText(c, "english\tuk\tus\tchinese\ndog\tdɒɡ\t\t狗\nbird\tbɜːd\t\t鸟\nfish\tfɪʃ\t\t鱼\n");
        // Neither build gives --variant, so both use the default the catalogue reports below.
        QCOMPARE(qblibRun({"build", a, "-o", env.path("e01.lib"), "--title", "水果"}).code, 0);
        QCOMPARE(qblibRun({"build", b, "-o", env.path("e03.lib"), "--title", "猫"}).code, 0);
        // The catalogue lists books in argument order, so e03 comes before e01.
        const Run cat = qblibRun(
            {"catalog", "-o", env.path("e00.lib"), "--version", "2", env.path("e03.lib"), env.path("e01.lib")});
        QCOMPARE(cat.code, 0);
        QCOMPARE(qblibRun({"custom", env.folder()}).code, 0);
        // A custom library with no words is only the 68-byte part of a library file.
        QCOMPARE(fileBytes(env.path("e99.lib")).size(), 68);

        // add takes the number after the highest book, e03, and raises the catalogue version from
        // 2 to 2.1.
        const Run added = qblibRun({"add", env.folder(), c, "--title", "动物"});
        QCOMPARE(added.code, 0);
        QVERIFY2(added.out.contains("已加入 e04.lib《动物》，3 词；目录版本 2 → 2.1"), qPrintable(added.out));

        QVERIFY(LoadCatalog());
        const SessionState &s = session();
        // Four entries: the two listed books in catalogue order, the added one, then the custom
        // library last.
        QCOMPARE(s.CatalogInfo.BookCount, qint16(4));
        QCOMPARE(s.CatalogInfo.Version, 2.1f);
        QCOMPARE(s.CatalogInfo.ScrambleVariant, qblib::DefaultScrambleVariant);
        QCOMPARE(s.Books[0].Title.trimmed(), QStringLiteral("猫"));
        QCOMPARE(s.Books[1].FileName.trimmed(), QStringLiteral("e01.lib"));
        QCOMPARE(s.Books[1].WordCount, 2);
        QCOMPARE(s.Books[2].Title.trimmed(), QStringLiteral("动物"));
        QCOMPARE(s.Books[2].FileName.trimmed(), QStringLiteral("e04.lib"));
        QCOMPARE(s.Books[2].WordCount, 3);
        QCOMPARE(s.Books[3].Title.trimmed(), QStringLiteral("自定义疑难词库"));
        QCOMPARE(s.Books[3].WordCount, 0);
        LibraryFile animals;
        QVERIFY(readLibraryFile(env.path("e04.lib"), &animals));
        // Without a variant argument, UnscrambleWord must match the default variant the book was
        // built with.
        QCOMPARE(UnscrambleWord(animals.words[2]), word("fish", "fi7", "鱼"));

        const Run checked = qblibRun({"check", env.folder()});
        QCOMPARE(checked.code, 0);
        QVERIFY2(checked.out.contains("没有发现问题"), qPrintable(checked.err));
        // Six words in all, and only the three from c.tsv carry codes, 50.0%.
        QVERIFY(checked.out.contains("合计 6 词，有音标 3（50.0%）"));
    }

    // What an add or a save stopped half-way leaves: a book the catalogue
    // does not list and a temporary file. check reports both; add never
    // writes over the book, taking the number after every book there is.
    void leftoversAreReportedAndKept()
    {
        TestEnvironment env;
        // A scramble variant of 5 and catalogue version 2.5; the custom command then adds e99.
        writeLibrary(env.path("e01.lib"), "一", numberedWords(3), 5);
        writeCatalog(env.path("e00.lib"), {{"一", "e01.lib", 3}}, 5, 2.5f);
        QCOMPARE(qblibRun({"custom", env.folder()}).code, 0);
        writeLibrary(env.path("E04.LIB"), "半途", numberedWords(2, "v"), 5); // from an add that was stopped
        const QByteArray unlisted = fileBytes(env.path("E04.LIB"));
        // A copy of the catalogue under a suffixed name plays the temporary file a stopped save
        // leaves.
        writeText(env.path("e00.lib.XkQbWz"), fileBytes(env.path("e00.lib")));
        const Run checked = qblibRun({"check", env.folder()});
        // Either leftover makes check exit 1.
        QCOMPARE(checked.code, 1);
        QVERIFY2(checked.err.contains("E04.LIB：词库目录中没有列出这本书"), qPrintable(checked.err));
        QVERIFY2(checked.err.contains("e00.lib.XkQbWz：写文件中断后留下的临时文件"), qPrintable(checked.err));

        writeText(env.path("new.tsv"), "english\tchinese\nnew\t新\n");
        const Run added = qblibRun({"add", env.folder(), env.path("new.tsv"), "--title", "新书"});
        QCOMPARE(added.code, 0);
        // The unlisted upper-case E04.LIB still counts as a taken number, so the new book becomes
        // e05.
        QVERIFY2(added.out.contains("已加入 e05.lib《新书》"), qPrintable(added.out));
        // The leftover book is left byte for byte as it was.
        QCOMPARE(fileBytes(env.path("E04.LIB")), unlisted);
    }

    void failedWritesLeaveEveryFileAsItWas_data()
    {
        QTest::addColumn<QStringList>("arguments"); // FOLDER stands for the program folder
        // limit caps the size of files the run may write. At 0 no file can be made; the two kinds
        // of message separate a new file that was never written from an old file left unchanged.
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("message");
        const QStringList add{"add", "FOLDER", "FOLDER/new.tsv", "--title", "测试"};
        QTest::addRow("add, full disk") << add << qint64(0)
                                        << "FOLDER/e02.lib：无法创建文件（磁盘空间不足），没有写出任何文件";
        QTest::addRow("add, room for the book but not the catalogue")
            << add << qint64(150) << "FOLDER/e00.lib：无法保存文件（磁盘空间不足），原有文件未改动";
        QTest::addRow("build over an old book")
            << QStringList{"build", "FOLDER/new.tsv", "-o", "FOLDER/e01.lib"} << qint64(100)
            << "FOLDER/e01.lib：无法保存文件（磁盘空间不足），原有文件未改动";
        QTest::addRow("catalog over the old one")
            << QStringList{"catalog", "-o", "FOLDER/e00.lib", "FOLDER/e01.lib"} << qint64(60)
            << "FOLDER/e00.lib：无法保存文件（磁盘空间不足），原有文件未改动";
        QTest::addRow("custom") << QStringList{"custom", "FOLDER"} << qint64(0)
                                << "FOLDER/e99.lib：无法创建文件（磁盘空间不足），没有写出任何文件";
    }
    void failedWritesLeaveEveryFileAsItWas()
    {
        QFETCH(QStringList, arguments);
        QFETCH(qint64, limit);
        QFETCH(QString, message);
        TestEnvironment env;
        writeLibrary(env.path("e01.lib"), "一", numberedWords(3), 5);
        writeCatalog(env.path("e00.lib"), {{"一", "e01.lib", 3}}, 5, 2.5f);
        writeText(env.path("new.tsv"), "english\tchinese\nnew\t新\n");
        QMap<QString, QByteArray> before;
        for (const QString &name : folderEntries(env.folder()))
            before.insert(name, fileBytes(env.path(name)));
        // The argument list is a fetched copy, so replacing the placeholder here does not touch
        // the data table.
        for (QString &a : arguments)
            a.replace("FOLDER", env.folder());

        // The limit object lives only inside the braces, so it covers the tool's run but not the
        // checks after it.
        Run r;
        {
            FileSizeLimit full(limit);
            r = qblibRun(arguments);
        }
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err.trimmed(), QString(message).replace("FOLDER", env.folder()));
        // An add that fails must not claim success on standard output.
        QVERIFY2(r.out.isEmpty() || !r.out.contains("已加入"), qPrintable(r.out));
        // Same file names and same bytes afterwards: no new book, no temporary file, and no old
        // file altered.
        QCOMPARE(folderEntries(env.folder()), QStringList(before.keys()));
        for (auto it = before.constBegin(); it != before.constEnd(); ++it)
            QCOMPARE(fileBytes(env.path(it.key())), it.value());
    }

    void customLibraryIsNeverOverwritten()
    {
        TestEnvironment env;
        // A custom library that already has words keeps every byte when custom runs.
        writeLibrary(env.path("e99.lib"), "我的词", {word("x", "", "叉")}, 7);
        const QByteArray mine = fileBytes(env.path("e99.lib"));
        QCOMPARE(qblibRun({"custom", env.folder()}).code, 0);
        QCOMPARE(fileBytes(env.path("e99.lib")), mine);

        // An empty file holds no words: it gets its header and title.
        writeText(env.path("e99.lib"), QByteArray());
        QCOMPARE(qblibRun({"custom", env.folder()}).code, 0);
        LibraryFile custom;
        QVERIFY(readLibraryFile(env.path("e99.lib"), &custom));
        QCOMPARE(custom.header.Title.trimmed(), QStringLiteral("自定义疑难词库"));
        QCOMPARE(custom.header.WordCount, 0);
    }

    void checkReportsProblems_data()
    {
        // fault picks how checkReportsProblems spoils an otherwise sound folder; message is the
        // text check must print for it.
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("message");
        QTest::addRow("count differs") << 0 << "e00.lib 第 1 本：目录记 4 词，e01.lib 的标头记 3 词";
        QTest::addRow("duplicate word") << 1 << "e01.lib 第 3 条：英文“w1”与第 1 条重复";
        QTest::addRow("blank inside code") << 2 << "e01.lib 第 2 条：音标“a b”中间有空格";
        QTest::addRow("missing book") << 3 << "e02.lib：文件不存在";
        QTest::addRow("short record") << 4 << "e01.lib：文件末尾有不成整条记录的 30 字节";
        QTest::addRow("no custom library") << 5 << "e99.lib：文件不存在";
        QTest::addRow("long file name") << 6 << "文件名“book0001.lib”超过 8 个字符";
        QTest::addRow("code outside the scheme") << 7 << "e01.lib 第 2 条：音标“waks”中的 a 不在 ai、au 中";
        QTest::addRow("mark outside the house style")
            << 8 << "e01.lib 第 2 条：“w2”的释义“a&n. 好的”：词性“a&n.”不是规范写法";
        QTest::addRow("American code") << 9 << "e01.lib 第 2 条：“w2”的音标“'w4d3r”是美音";
        QTest::addRow("a meaning's near-synonym twice")
            << 10 << "e01.lib 第 2 条：“w2”的释义“v. 拉，拖；拉，拉力”：近义词“拉”在同一词性下出现两次";
    }
    void checkReportsProblems()
    {
        QFETCH(int, fault);
        QFETCH(QString, message);
        TestEnvironment env;
        // numberedWords(3) gives three words; faults 1, 2 and 7 to 10 change one field of the
        // second or third record.
        QVector<WordRecord> words = numberedWords(3);
        if (fault == 1)
            words[2].English = QStringLiteral("w1");
        if (fault == 2)
            words[1].Phonetic = QStringLiteral("a b");
        if (fault == 7)
            words[1].Phonetic = QStringLiteral("waks");
        if (fault == 8)
            words[1].Chinese = QStringLiteral("a&n. 好的");
        if (fault == 9)
            words[1].Phonetic = QStringLiteral("'w4d3r");
        if (fault == 10)
            words[1].Chinese = QStringLiteral("v. 拉，拖；拉，拉力");
        const QString file = fault == 6 ? QStringLiteral("book0001.lib") : QStringLiteral("e01.lib");
        writeLibrary(env.path(file), "一", words, 4);
        // Fault 0 records 4 words in the catalogue against 3 in the book's header; fault 3 lists a
        // second book that is never written.
        QVector<CatalogBook> books{{"一", file, fault == 0 ? 4 : 3}};
        if (fault == 3)
            books.append({"二", "e02.lib", 5});
        writeCatalog(env.path("e00.lib"), books, 4);
        // 30 bytes are appended, too few for a whole record, so check reports a partial record at
        // the end.
        if (fault == 4) {
            QFile f(env.path("e01.lib"));
            QVERIFY(f.open(QIODevice::Append));
            f.write(QByteArray(30, ' '));
        }
        // Fault 5 skips custom, so no e99.lib exists.
        if (fault != 5)
            QCOMPARE(qblibRun({"custom", env.folder()}).code, 0);
        const Run r = qblibRun({"check", env.folder()});
        // Every fault makes check exit 1 and report findings on standard output.
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(r.out.contains("发现"));
    }

#ifdef QB_STAGE_DIR
    // The books the build stages pass the check, with no mechanical fault in
    // any meaning, no American code, a British code for all but 0.2% of the
    // words and a meaning for every one.
    void shippedBooks()
    {
        // Compiled only when the build defines a staging folder; the books found there must pass
        // check outright.
        const QString folder = QStringLiteral(QB_STAGE_DIR);
        const Run r = qblibRun({"check", folder});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        CatalogHeader header;
        QVector<BookEntry> books;
        QVERIFY(readCatalogFile(QDir(folder).filePath("e00.lib"), &header, &books));
        const QStringList titles{"小学英语词汇",     "初中英语词汇", "高中英语词汇",     "大学英语四级词汇",
                                 "大学英语六级词汇", "考研英语词汇", "英语专业四级词汇", "英语专业八级词汇",
                                 "托福词汇",         "雅思词汇",     "GRE词汇",          "SAT词汇",
                                 "GMAT词汇",         "商务英语词汇"};
        QCOMPARE(books.size(), titles.size());
        for (int i = 0; i < books.size(); ++i) {
            QCOMPARE(books[i].Title.trimmed(), titles[i]);
            // Books are numbered from e01 with two digits, in the order of the titles above.
            QCOMPARE(books[i].FileName.trimmed(), QStringLiteral("e%1.lib").arg(i + 1, 2, 10, QLatin1Char('0')));
        }
        qint64 words = 0, phonetic = 0, chinese = 0;
        for (const BookEntry &b : books) {
            LibraryFile lib;
            QVERIFY(readLibraryFile(QDir(folder).filePath(b.FileName.trimmed()), &lib));
            for (const WordRecord &stored : lib.words) {
                const WordRecord w = UnscrambleWord(stored, header.ScrambleVariant);
                ++words;
                phonetic += w.Phonetic.isBlank() ? 0 : 1;
                // A meaning counts only when it is not blank and fits 20 GBK bytes; every word
                // must have one.
                chinese += (!w.Chinese.isBlank() && gbk::length(w.Chinese.trimmed()) <= 20) ? 1 : 0;
            }
        }
        QVERIFY(words > 40000);
        // Integer form of at least 99.8% with a code: with 40000 words, at most 80 may be blank.
        QVERIFY2(phonetic * 1000 >= words * 998, qPrintable(QString::number(100.0 * phonetic / words)));
        QCOMPARE(chinese, words);
        LibraryFile custom;
        QVERIFY(readLibraryFile(QDir(folder).filePath("e99.lib"), &custom));
        QCOMPARE(custom.header.Title.trimmed(), QStringLiteral("自定义疑难词库"));
    }
#endif
};

// A core application only, so these tests run without a display.
QTEST_GUILESS_MAIN(tst_qblib)
#include "tst_qblib.moc"
