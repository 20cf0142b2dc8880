#pragma once

#include <QChar>
#include <QString>

// What the numeric fields (job-site X and Y, the top-N count, the haul-distance and fee cells)
// make of typed or pasted characters before their own key rules judge them.
//
// A Japanese input method left on types digits, signs and the decimal point in their
// full-width forms; the fields take them as the ASCII characters the estimator meant:
//   "０"-"９" (U+FF10-FF19)                         -> "0"-"9"
//   "－" (U+FF0D), "−" (U+2212), "ー" (U+30FC) and
//   "ｰ" (U+FF70), what the minus key types there     -> "-"
//   "．" (U+FF0E), "。" (U+3002) and "｡" (U+FF61),
//   what the full-stop key types there              -> "."
// Every other character stays as it is, so that letters are still refused by the rules.
QChar NumericInputCharacter(QChar c);
QString NumericInputToAscii(const QString &text);
