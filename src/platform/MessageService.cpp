/*
 * Routes the program's messages and questions to one exchangeable service. The Show helpers and
 * the questions ask for the current service at each call, so an installed one takes effect at
 * once; with none installed, messages go to standard error and questions are answered there
 * without a user.
 */
#include "platform/MessageService.h"

#include <algorithm>
#include <cstdio>

namespace {
StdErrMessageService &DefaultService()
{
    // Created on first use, so a message shown early during start-up still finds a service.
    static StdErrMessageService service;
    return service;
}
MessageService *g_installed = nullptr;
} // namespace

MessageService &MessageService::Instance()
{
    return g_installed ? *g_installed : DefaultService();
}

MessageService *MessageService::Install(MessageService *service)
{
    // The previous service is returned so that the caller can put it back later; nullptr brings
    // back the default. Ownership does not change hands here.
    MessageService *previous = g_installed;
    g_installed = service;
    return previous;
}

QString VisibleControls(const QString &text)
{
    // Tab, line feed and carriage return stay as they are because they lay out the text; the other
    // C0 controls, DEL and the C1 range 0x80 to 0x9F are spelled out.
    const auto hidden = [](char16_t c) {
        return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || (c >= 0x7F && c <= 0x9F);
    };
    if (std::none_of(text.cbegin(), text.cend(), [&](QChar c) { return hidden(c.unicode()); }))
        return text;
    QString shown;
    shown.reserve(text.size() + 8);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Zero has its own short form; other controls become two upper-case hex digits, so 0x07
        // gives \x07 and 0x1B gives \x1B. The output holds no hidden character, so a second pass
        // changes nothing.
        if (u == 0)
            shown += QLatin1String("\\0");
        else if (hidden(u))
            shown += QStringLiteral("\\x") + QString::number(static_cast<uint>(u), 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

MessageAnswer StdErrMessageService::Show(const QString &caption, const QString &text,
                                         MessageIcon, MessageButtons buttons)
{
    // Zero characters are already spelled out here, so the C string printed below is not cut
    // short.
    const QByteArray line = VisibleControls(caption + QStringLiteral(": ") + text).toUtf8();
    std::fprintf(stderr, "%s\n", line.constData());
    std::fflush(stderr);
    // Nobody can answer on this channel, so a question counts as declined.
    return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::No;
}

void ShowWarning(const QString &caption, const QString &text)
{
    MessageService::Instance().Show(VisibleControls(caption), VisibleControls(text), MessageIcon::Warning,
                                    MessageButtons::Ok);
}

void ShowInformation(const QString &caption, const QString &text)
{
    MessageService::Instance().Show(VisibleControls(caption), VisibleControls(text), MessageIcon::Information,
                                    MessageButtons::Ok);
}

void ShowErrorMessage(const QString &caption, const QString &text)
{
    MessageService::Instance().Show(VisibleControls(caption), VisibleControls(text), MessageIcon::Error,
                                    MessageButtons::Ok);
}

bool AskYesNoDefaultNo(const QString &caption, const QString &text)
{
    return MessageService::Instance().Show(caption, text, MessageIcon::Question,
                                           MessageButtons::YesNoDefaultNo) == MessageAnswer::Yes;
}

bool AskYesNo(const QString &caption, const QString &text)
{
    // Any answer other than Yes, whatever the service returns, counts as no.
    return MessageService::Instance().Show(VisibleControls(caption), VisibleControls(text), MessageIcon::Question,
                                           MessageButtons::YesNo) == MessageAnswer::Yes;
}
