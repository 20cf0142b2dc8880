#pragma once

#include <QString>

#include <memory>

// The program's own message boxes: caption, text, icon, buttons -> answer. Always modal and
// on top in the GUI; standard error in the command-line tool; a recording double in tests.
enum class MessageIcon { Information,
                         Warning,
                         Error,
                         Question };
// YesNoDefaultNo: a question whose Enter answers いいえ (deleting, overwriting).
enum class MessageButtons { Ok,
                            YesNo,
                            YesNoDefaultNo };
enum class MessageAnswer { Ok,
                           Yes,
                           No };

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual MessageAnswer Show(const QString &caption, const QString &text, MessageIcon icon,
                               MessageButtons buttons) = 0;

    // The process-wide service. Defaults to standard error until the program installs its own.
    static MessageService &Instance();
    // Installs service (not owned; nullptr restores the default) and returns the previous one.
    static MessageService *Install(MessageService *service);
};

// Writes the message to standard error; answers Ok, or No to a question (nobody can say yes).
class StdErrMessageService : public MessageService {
public:
    MessageAnswer Show(const QString &caption, const QString &text, MessageIcon icon,
                       MessageButtons buttons) override;
};

// A text with its control characters shown visibly: NUL as \0, any other control character
// (line breaks and tabs excepted) as \x followed by its two hexadecimal digits. A text read
// from a damaged file may hold them; a message is then neither cut at a NUL nor garbled by
// an escape sequence. Applying it twice changes nothing more.
QString VisibleControls(const QString &text);

// Shorthands for the message styles of the program's conventions. Every message goes out
// through VisibleControls.
void ShowWarning(const QString &caption, const QString &text);       // refusals, input errors
void ShowInformation(const QString &caption, const QString &text);   // results, completion
void ShowErrorMessage(const QString &caption, const QString &text);  // failed write or scan
bool AskYesNo(const QString &caption, const QString &text);          // confirmations
bool AskYesNoDefaultNo(const QString &caption, const QString &text); // confirmations of a loss
