#include "web/PageScripts.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Looks up the element with id a[0] and, when it exists, runs body with it as e.
QString WithElement(const QVariantList &arguments, const QString &body)
{
    return QStringLiteral("(function (a) {"
                          " if (!document || !document.documentElement) return {s: 'nodoc'};"
                          " var e = document.getElementById(a[0]);"
                          " if (!e) return {s: 'missing'};"
                          " %1"
                          "})(%2)")
        .arg(body, PageScripts::ArgumentsLiteral(arguments));
}

// The same for an input element; other elements answer "notinput".
QString WithInput(const QVariantList &arguments, const char *body)
{
    return WithElement(arguments,
                       QStringLiteral("if (!(e instanceof HTMLInputElement)) return {s: 'notinput'}; ") + QLatin1String(body));
}

} // namespace

QString PageScripts::ArgumentsLiteral(const QVariantList &arguments)
{
    QString json = QString::fromUtf8(
        QJsonDocument(QJsonArray::fromVariantList(arguments)).toJson(QJsonDocument::Compact));
    json.replace(QChar(0x2028), QLatin1String("\\u2028"));
    json.replace(QChar(0x2029), QLatin1String("\\u2029"));
    return json;
}

QString PageScripts::FindElement(const QString &id)
{
    return WithElement({id}, QStringLiteral("return {s: 'ok', tag: String(e.tagName).toUpperCase(),"
                                            " type: e instanceof HTMLInputElement ? e.type : ''};"));
}

QString PageScripts::ReadInputValue(const QString &id)
{
    return WithInput({id}, "return {s: 'ok', v: e.value};");
}

QString PageScripts::WriteInputValue(const QString &id, const QString &text)
{
    return WithInput({id, text}, "e.value = a[1]; return {s: 'ok'};");
}

QString PageScripts::WriteInputChecked(const QString &id, bool checked)
{
    return WithInput({id, checked}, "e.checked = a[1] === true; return {s: 'ok'};");
}

QString PageScripts::ReadBodyText()
{
    // The engine shows an XML document through a viewer page of its own, whose text starts with
    // a sentence about the missing style sheet; the document's own nodes are kept in the
    // viewer's source element. The XML text is what a reader of such a page needs.
    return QStringLiteral(
        "(function () {"
        " if (!document || !document.documentElement) return {s: 'nodoc'};"
        " var type = String(document.contentType || '');"
        " var isXml = /xml/i.test(type) && !/xhtml/i.test(type);"
        " if (isXml) {"
        "  var ser = new XMLSerializer();"
        "  var src = document.getElementById('webkit-xml-viewer-source-xml');"
        "  if (!src) return {s: 'ok', xml: true, v: ser.serializeToString(document)};"
        "  var t = '';"
        "  for (var i = 0; i < src.childNodes.length; ++i) t += ser.serializeToString(src.childNodes[i]);"
        "  return {s: 'ok', xml: true, v: t};"
        " }"
        " if (!document.body) return {s: 'nobody'};"
        " return {s: 'ok', xml: false, v: document.body.innerText};"
        "})()");
}
