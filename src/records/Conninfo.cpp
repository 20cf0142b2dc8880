/*
 * Reads a key=value connection string into ordered pairs and writes pairs back as text.
 * ParseConninfo walks the trimmed text once with a single index and refuses the whole text at the
 * first thing it can't take. ConninfoText escapes by the same rules, so what it writes from parsed
 * pairs parses back to the same pairs.
 */
#include "records/Conninfo.h"

#include <QStringList>

#include <algorithm>

namespace {

// ASCII lower case only: "Host=db" yields an empty key and is refused at character 1.
bool IsKeyChar(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           c == QLatin1Char('_');
}

} // namespace

bool ParseConninfo(const QString &text, ConninfoPairs &pairs, QString &error)
{
    // Cleared of an earlier call's pairs; after a refusal it may still hold those read before the
    // fault, so go by the result.
    pairs.clear();
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1String("postgres://")) || t.startsWith(QLatin1String("postgresql://"))) {
        error = QStringLiteral("give the connection in the form host=… port=… dbname=… user=… sslmode=…, "
                               "not as an address");
        return false;
    }
    qsizetype i = 0;
    const auto skipSpace = [&] {
        while (i < t.size() && t[i].isSpace())
            ++i;
    };
    skipSpace();
    while (i < t.size()) {
        QString key;
        while (i < t.size() && IsKeyChar(t[i]))
            key += t[i++];
        skipSpace();
        // "host db" stops here with i at 5, reported as character 6 of the trimmed text.
        if (key.isEmpty() || i >= t.size() || t[i] != QLatin1Char('=')) {
            // The text itself is not repeated: it may hold a password in a form not read here.
            error = QStringLiteral("the connection is not key=value at character %1 (keys are lower case)")
                        .arg(i + 1);
            return false;
        }
        ++i;
        skipSpace();
        QString value;
        if (i < t.size() && t[i] == QLatin1Char('\'')) {
            ++i;
            bool closed = false;
            while (i < t.size()) {
                // A backslash takes the next character literally, so \' does not close the value.
                if (t[i] == QLatin1Char('\\') && i + 1 < t.size()) {
                    value += t[i + 1];
                    i += 2;
                } else if (t[i] == QLatin1Char('\'')) {
                    ++i;
                    closed = true;
                    break;
                } else {
                    value += t[i++];
                }
            }
            if (!closed) {
                error = QStringLiteral("the quoted value of %1 is not closed").arg(key);
                return false;
            }
        } else {
            while (i < t.size() && !t[i].isSpace()) {
                if (t[i] == QLatin1Char('\\') && i + 1 < t.size())
                    ++i;
                value += t[i++];
            }
        }
        // The password's value is never repeated in the message.
        if (key == QLatin1String("password")) {
            error = QStringLiteral("the connection must not hold a password (password=): put it in ~/.pgpass "
                                   "(or the file PGPASSFILE names), or let the server trust your login");
            return false;
        }
        // Qt hands the options to libpq with every ";" made a space.
        if (value.contains(QLatin1Char(';'))) {
            error = QStringLiteral("the value of %1 must not hold \";\"").arg(key);
            return false;
        }
        // A repeated key is appended again, not merged.
        pairs.append({key, value});
        skipSpace();
    }
    if (pairs.isEmpty()) {
        error = QStringLiteral("the connection is empty");
        return false;
    }
    return true;
}

QString ConninfoText(const ConninfoPairs &pairs)
{
    QStringList parts;
    for (const auto &[key, value] : pairs) {
        QString quoted = value;
        // Backslashes are doubled before quotes are escaped; the other order would double the ones
        // just added. it's becomes 'it\'s'.
        quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        quoted.replace(QLatin1Char('\''), QLatin1String("\\'"));
        // An empty value has to be written as '': the parser skips spaces after "=", so a bare
        // "host= port=5432" would give host the value "port=5432".
        const bool plain = !value.isEmpty() && value == quoted &&
                           std::none_of(value.begin(), value.end(), [](QChar c) { return c.isSpace(); });
        parts.append(key + QLatin1Char('=') + (plain ? value : QLatin1Char('\'') + quoted + QLatin1Char('\'')));
    }
    return parts.join(QLatin1Char(' '));
}
