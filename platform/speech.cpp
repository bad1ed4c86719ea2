#include "speech.h"

#include <QLocale>
#include <QTextToSpeech>
#include <QVoice>

#include <memory>

void speak(const QString &text)
{
    if (services().speech && !text.isEmpty())
        services().speech->speak(text);
}

namespace {

// Picks an English locale and voice when the engine offers one; otherwise the
// engine keeps its default.
void chooseEnglish(QTextToSpeech *tts)
{
    const QList<QLocale> locales = tts->availableLocales();
    for (const QLocale &l : locales) {
        if (l.language() == QLocale::English) {
            tts->setLocale(l);
            break;
        }
    }
    const QList<QVoice> voices = tts->availableVoices();
    for (const QVoice &v : voices) {
        if (v.locale().language() == QLocale::English) {
            tts->setVoice(v);
            break;
        }
    }
}

} // namespace

QtSpeaker::QtSpeaker()
{
    const QStringList engines = QTextToSpeech::availableEngines();
    if (engines.contains(QStringLiteral("flite")))
        m_tts = new QTextToSpeech(QStringLiteral("flite"));
    else if (!engines.isEmpty())
        m_tts = new QTextToSpeech();
    if (!m_tts)
        return;
    // Some engines finish starting after construction: pick the voice once
    // the engine is ready.
    if (m_tts->state() == QTextToSpeech::Ready) {
        chooseEnglish(m_tts);
    } else {
        auto chosen = std::make_shared<bool>(false);
        QObject::connect(m_tts, &QTextToSpeech::stateChanged, m_tts, [tts = m_tts, chosen](QTextToSpeech::State state) {
            if (state == QTextToSpeech::Ready && !*chosen) {
                *chosen = true;
                chooseEnglish(tts);
            }
        });
    }
}

QtSpeaker::~QtSpeaker()
{
    delete m_tts;
}

void QtSpeaker::speak(const QString &text)
{
    if (!m_tts || m_tts->state() == QTextToSpeech::Error)
        return;
    m_tts->stop();
    m_tts->say(text);
}
