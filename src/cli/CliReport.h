#pragma once

#include <QString>

// Exit codes of rabineku-calc.
constexpr int kOk = 0;
constexpr int kDataError = 1;    // the data, a file or the output could not be used
constexpr int kBadArguments = 2; // an argument that is not understood

// A message on standard error, on one line per line of text, after the program's name.
void Err(const QString &text);

// Width of a text in terminal cells: East Asian wide and full-width characters take two.
int DisplayWidth(const QString &text);
