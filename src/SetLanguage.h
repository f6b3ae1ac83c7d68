#ifndef SETLANGUAGE_H
#define SETLANGUAGE_H

#include <QObject>

class QTranslator;

// Process-wide owner of the one translator. Never destroyed.
class SetLanguage : public QObject
{
    Q_OBJECT

public:
    static SetLanguage *GetInstance();

    void ChangeLanguage(int code);

signals:
    void LanguageChaned();

private:
    SetLanguage();

    QTranslator *m_translator;
    int m_curLanguage;
};

#endif // SETLANGUAGE_H
