#pragma once

#include "platform/MessageService.h"

class QCoreApplication;
class QTranslator;
class QWidget;

// Loads Qt's own Japanese texts (qtbase_ja from Qt's translations folder: the Yes/No/OK/Cancel
// buttons of message boxes, the edit fields' context menus, the file classes' error texts)
// into the application, and answers the translator (owned by the application). nullptr when
// the translation is not installed (Debian package qt6-translations-l10n); the program then
// goes on with Qt's English texts.
QTranslator *InstallQtJapaneseTranslations(QCoreApplication &application);

// The program's message boxes in the window system: modal, always on top, with the icon and
// buttons asked for.
class QtMessageService : public MessageService {
public:
    MessageAnswer Show(const QString &caption, const QString &text, MessageIcon icon,
                       MessageButtons buttons) override;
};
