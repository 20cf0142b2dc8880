#pragma once

#include <QString>
#include <QVariantList>

// Scripts that read and write elements of a page. Every argument is passed as a JSON-encoded
// literal, never spliced into the script text, so ids and values from anywhere cannot change
// what the script does. Each script answers an object {s: status, ...}: status "ok", "nodoc"
// (no document), "missing" (no element with the id), "notinput" or "nobody".
namespace PageScripts {

// The arguments as a JavaScript array literal (JSON, with the two line separators that older
// engines refuse inside string literals escaped too).
QString ArgumentsLiteral(const QVariantList &arguments);

QString FindElement(const QString &id);    // {s, tag, type}
QString ReadInputValue(const QString &id); // {s, v}
QString WriteInputValue(const QString &id, const QString &text);
QString WriteInputChecked(const QString &id, bool checked);
// {s, v, xml}: the body's rendered text, or for an XML document its XML text (xml true).
QString ReadBodyText();

} // namespace PageScripts
