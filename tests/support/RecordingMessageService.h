#pragma once

#include "platform/MessageService.h"

#include <QString>

#include <deque>
#include <functional>
#include <vector>

// A MessageService double: records every message and answers as scripted (Ok, or the next
// queued answer for a question; No when nothing is queued). Installs itself for its lifetime.
class RecordingMessageService : public MessageService {
public:
    struct Message {
        QString caption;
        QString text;
        MessageIcon icon;
        MessageButtons buttons;
    };

    RecordingMessageService() { previous_ = MessageService::Install(this); }
    ~RecordingMessageService() override { MessageService::Install(previous_); }

    MessageAnswer Show(const QString &caption, const QString &text, MessageIcon icon,
                       MessageButtons buttons) override
    {
        messages.push_back({caption, text, icon, buttons});
        if (onShow)
            onShow(messages.back());
        if (buttons == MessageButtons::Ok)
            return MessageAnswer::Ok;
        if (answers.empty())
            return MessageAnswer::No;
        const MessageAnswer a = answers.front();
        answers.pop_front();
        return a;
    }

    std::vector<Message> messages;
    std::deque<MessageAnswer> answers;
    // Runs as each message is shown, before it is answered (what the user does meanwhile).
    std::function<void(const Message &)> onShow;

private:
    MessageService *previous_ = nullptr;
};
