#pragma once

#include <QString>

#include <stdexcept>

// Errors that end the operation in progress and reach the application's standard error
// handler, which shows their text. The program's own refusals and notices are not errors:
// they go through MessageService and the operation reports success as a boolean.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString &text);
    QString Text() const { return text_; }
    // The caption of its message box; empty: the standard handler's own (the program's name).
    virtual QString Caption() const { return QString(); }

private:
    QString text_;
};

// A text that is not a number of the required kind.
class ConversionError : public AppError {
public:
    explicit ConversionError(const QString &text)
        : AppError(text) {}
    static ConversionError NotANumber(const QString &value, const char *kind);
};

// A line or field index outside its list.
class IndexError : public AppError {
public:
    explicit IndexError(const QString &text)
        : AppError(text) {}
    static IndexError OutOfRange(qsizetype index, qsizetype count);
};

// A file that could not be opened; the text names the full path and the system's reason.
class FileOpenError : public AppError {
public:
    FileOpenError(const QString &path, const QString &reason);
    QString Path() const { return path_; }

private:
    QString path_;
};
