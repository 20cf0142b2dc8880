#pragma once

#include <QString>
#include <QStringList>

// Half-width form: full-width Latin letters, digits, symbols and the ideographic space become
// half-width, hiragana become katakana, full-width katakana become half-width katakana (a
// voiced kana becomes the kana and its sound mark). Kanji, arrows, box drawing and the other
// symbols stay as they are; letter case is kept.
QString ToHalfWidth(const QString &text);

// True when the half-width form of word occurs in the half-width form of text; false when
// either is empty.
bool ContainsHalfWidth(const QString &text, const QString &word);

// ContainsHalfWidth for each word in turn, stopping at the first that does not occur.
bool ContainsAllWords(const QString &text, const QString &word1, const QString &word2);
bool ContainsAllWords(const QString &text, const QString &word1, const QString &word2,
                      const QString &word3);
bool ContainsAllWords(const QString &text, const QString &word1, const QString &word2,
                      const QString &word3, const QString &word4);

// The same test on texts already in half-width form, for searches over many lines that map
// each line and each word once: true when halfWidthText is not empty and holds every word,
// none of them empty.
bool ContainsHalfWidthForms(const QString &halfWidthText, const QStringList &halfWidthWords);
