#pragma once

#include "platform/MessageService.h"

class QWidget;

// The program's message boxes in the window system: modal, always on top, with the icon and
// buttons asked for.
class QtMessageService : public MessageService {
public:
    MessageAnswer Show(const QString &caption, const QString &text, MessageIcon icon,
                       MessageButtons buttons) override;
};
