#include "platform/MessageService.h"

#include <cstdio>

namespace {
StdErrMessageService &DefaultService()
{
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
    MessageService *previous = g_installed;
    g_installed = service;
    return previous;
}

MessageAnswer StdErrMessageService::Show(const QString &caption, const QString &text,
                                         MessageIcon, MessageButtons buttons)
{
    const QByteArray line = (caption + QStringLiteral(": ") + text).toUtf8();
    std::fprintf(stderr, "%s\n", line.constData());
    std::fflush(stderr);
    return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::No;
}

void ShowWarning(const QString &caption, const QString &text)
{
    MessageService::Instance().Show(caption, text, MessageIcon::Warning, MessageButtons::Ok);
}

void ShowInformation(const QString &caption, const QString &text)
{
    MessageService::Instance().Show(caption, text, MessageIcon::Information, MessageButtons::Ok);
}

void ShowErrorMessage(const QString &caption, const QString &text)
{
    MessageService::Instance().Show(caption, text, MessageIcon::Error, MessageButtons::Ok);
}

bool AskYesNoDefaultNo(const QString &caption, const QString &text)
{
    return MessageService::Instance().Show(caption, text, MessageIcon::Question,
                                           MessageButtons::YesNoDefaultNo)
        == MessageAnswer::Yes;
}

bool AskYesNo(const QString &caption, const QString &text)
{
    return MessageService::Instance().Show(caption, text, MessageIcon::Question,
                                           MessageButtons::YesNo)
        == MessageAnswer::Yes;
}
