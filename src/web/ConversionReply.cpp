#include "web/ConversionReply.h"

#include <QXmlStreamReader>

namespace {

bool IsBlankOrControl(QChar c)
{
    return c.unicode() <= 0x20;
}

QString MalformedReplyText(const QString &detail)
{
    return QStringLiteral("座標変換サービスの応答を読み取れませんでした（XMLの形式が正しくありません）。\r\n"
                          "詳細：") +
           detail;
}

// The browser's report of an XML page it could not parse, without the sentences it wraps the
// parser's message in: only the message itself is detail.
QString ParserErrorDetail(QString report)
{
    report = report.simplified();
    for (const QLatin1String wrapper :
         {QLatin1String("This page contains the following errors:"),
          QLatin1String("Below is a rendering of the page up to the first error.")})
        report.remove(wrapper);
    return report.trimmed();
}

} // namespace

QString CleanReplyText(const QString &bodyText)
{
    qsizetype begin = 0;
    qsizetype end = bodyText.size();
    while (begin < end && IsBlankOrControl(bodyText[begin]))
        ++begin;
    while (end > begin && IsBlankOrControl(bodyText[end - 1]))
        --end;
    QString text = bodyText.mid(begin, end - begin);
    text.replace(QLatin1String("\r\n-"), QLatin1String("\r\n"));
    return text;
}

ConversionReply ReadConversionReply(const QString &xmlText)
{
    ConversionReply reply;
    QXmlStreamReader xml(xmlText);
    // Depth of the element being read: 1 the root, 2 its children, 3 theirs.
    int depth = 0;
    bool inOutputData = false;
    bool seenOutputData = false;
    bool seenX = false;
    bool seenY = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            const QStringView name = xml.name();
            // A browser that cannot parse an XML page shows the parser's message in an element
            // of this name instead of failing; the reply was not well-formed all the same.
            if (name == QLatin1String("parsererror"))
                throw ConversionServiceError(MalformedReplyText(ParserErrorDetail(
                    xml.readElementText(QXmlStreamReader::IncludeChildElements))));
            if (depth == 2 && name == QLatin1String("OutputData") && !seenOutputData) {
                inOutputData = seenOutputData = true;
            } else if (depth == 3 && inOutputData &&
                       (name == QLatin1String("publicX") || name == QLatin1String("publicY"))) {
                // The first element of each name counts, as a lookup by name finds it.
                const bool isX = name == QLatin1String("publicX");
                bool &seen = isX ? seenX : seenY;
                const QString value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                if (!seen)
                    (isX ? reply.publicX : reply.publicY) = value;
                seen = true;
                --depth; // readElementText consumed the end element
            }
        } else if (xml.isEndElement()) {
            if (depth == 2)
                inOutputData = false;
            --depth;
        }
    }
    if (xml.hasError())
        throw ConversionServiceError(MalformedReplyText(QStringLiteral("%1行 %2列：%3")
                                                            .arg(xml.lineNumber())
                                                            .arg(xml.columnNumber())
                                                            .arg(xml.errorString())));
    return reply;
}
