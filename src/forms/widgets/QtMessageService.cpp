/*
 * Puts the program's messages on screen as modal Qt boxes and turns the button pressed into a
 * MessageAnswer. The standard buttons take their Japanese captions from the translator, which
 * therefore has to be installed before a box is shown.
 */
#include "forms/widgets/QtMessageService.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

QTranslator *InstallQtJapaneseTranslations(QCoreApplication &application)
{
    auto *translator = new QTranslator(&application);
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Nothing was loaded, so the translator is deleted now instead of staying with the
        // application until it ends.
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

MessageAnswer QtMessageService::Show(const QString &caption, const QString &text, MessageIcon icon,
                                     MessageButtons buttons)
{
    // With no active window the parent is null and the box stands by itself.
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(VisibleControls(caption));
    QString shown = VisibleControls(text);
    // Callers may break lines with a carriage return and line feed; each such pair becomes the
    // single newline used here.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    box.setText(shown);
    switch (icon) {
    case MessageIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    if (buttons != MessageButtons::Ok) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(buttons == MessageButtons::YesNoDefaultNo ? QMessageBox::No : QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.setWindowModality(Qt::ApplicationModal);
    const int answer = box.exec();
    if (buttons == MessageButtons::Ok)
        return MessageAnswer::Ok;
    // Whatever is not Yes counts as No, including a box dismissed with Escape.
    return answer == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}
