/*
 * Lazily creates one never-freed switcher that owns the only translator; ChangeLanguage loads the
 * English catalogue for code 1 and emits LanguageChaned only once the new code is recorded.
 */
#include "SetLanguage.h"

#include <QCoreApplication>
#include <QTranslator>

namespace {
SetLanguage *s_instance = nullptr;
}

SetLanguage::SetLanguage()
    : QObject(nullptr)
    , m_translator(new QTranslator(nullptr))
    , m_curLanguage(0)
{
}

SetLanguage *SetLanguage::GetInstance()
{
    if (!s_instance)
        s_instance = new SetLanguage;
    return s_instance;
}

void SetLanguage::ChangeLanguage(int code)
{
    if (code == m_curLanguage)
        return;

    // Every code other than 1 leaves no translator installed, so the untranslated text shows.
    QCoreApplication::removeTranslator(m_translator);
    if (code == 1) {
        if (!m_translator->load(QStringLiteral(":/QT_English.qm")))
            return;
        QCoreApplication::installTranslator(m_translator);
    }

    m_curLanguage = code;
    emit LanguageChaned();
}
