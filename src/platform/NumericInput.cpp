#include "platform/NumericInput.h"

QChar NumericInputCharacter(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'０' && u <= u'９')
        return QChar(static_cast<char16_t>(u'0' + (u - u'０')));
    switch (u) {
    case u'－': // fullwidth hyphen-minus
    case u'−':  // minus sign
    case u'ー': // prolonged sound mark: the minus key with kana input
    case u'ｰ':  // its half-width form
        return QChar(u'-');
    case u'．': // fullwidth full stop
    case u'。': // ideographic full stop: the full-stop key with kana input
    case u'｡':  // its half-width form
        return QChar(u'.');
    default:
        return c;
    }
}

QString NumericInputToAscii(const QString &text)
{
    QString ascii = text;
    for (QChar &c : ascii)
        c = NumericInputCharacter(c);
    return ascii;
}
