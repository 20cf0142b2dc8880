#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <ostream>

class WebEngineBrowserControl;

// Readable texts in the messages of failed checks.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

// The address of a fixture page of tests/fixtures/web.
inline QString FixtureUrl(const char *name)
{
    return QUrl::fromLocalFile(QStringLiteral(RABINEKU_WEB_FIXTURES "/") + QLatin1String(name))
        .toString(QUrl::FullyEncoded);
}

// Processes events until condition holds or boundMs passed; answers the condition.
bool WaitFor(const std::function<bool()> &condition, int boundMs = 30000);

// Runs expression in the page's own world and answers its value (invalid when no answer came
// within 10 s).
QVariant Evaluate(WebEngineBrowserControl &browser, const QString &expression);
