#pragma once

#include <QByteArray>

class QWebEnginePage;

// The embedded browsers speak Japanese: Chromium's own pages (a site that cannot be reached,
// a failed load) in Japanese, pages asked for in Japanese, and the page's context menu in
// Japanese.

// Chromium's flags with the interface language added: "--lang=ja" unless flags already name
// a language. The flags are read from QTWEBENGINE_CHROMIUM_FLAGS when the engine starts.
QByteArray WithJapaneseLanguage(const QByteArray &chromiumFlags);
// Sets QTWEBENGINE_CHROMIUM_FLAGS so; call before the application object is made.
void PrepareBrowserEngineLanguage();

// Japanese as the language the profile asks pages for, and Japanese texts on the page's
// context-menu actions (the engine ships no Japanese translation of its own menu).
void ApplyBrowserLanguage(QWebEnginePage &page);
