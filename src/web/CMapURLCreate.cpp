/*
 * Turns a map link into the address to open, driven by the sections of the web definitions: they
 * decide which map service a link belongs to, which patterns pull two fields from it, and which
 * text goes around those fields. CreateMapURL also records the kind of map on every path, even
 * when it returns no address.
 */
#include "web/CMapURLCreate.h"

#include "web/WebDataDefNames.h"

#include <QStringList>

CMapURLCreate::CMapURLCreate(boost::shared_ptr<CWebDataDef> defs)
    : defs_(std::move(defs))
{
}

QString CMapURLCreate::CreateMapURL(const QString &link)
{
    if (!defs_) {
        mapKind_ = MapKindOther;
        return QString();
    }
    const QString entryPage = defs_->ReadValue(WebDef::SectionURL, WebDef::KeyMieClickMaps);
    // This test comes first, so a link listed in both sections counts as Tiliin.
    if (defs_->ContainsLine(WebDef::SectionGisTiliin, link)) {
        mapKind_ = MapKindTiliin;
        return JoinScanned(link, WebDef::SectionTiliinGetLatLon, WebDef::SectionCyberJapanSetLatLon)
            .value_or(entryPage);
    }
    if (defs_->ContainsLine(WebDef::SectionGisMieClickMaps, link)) {
        mapKind_ = MapKindMieClickMaps;
        if (auto url = JoinScanned(link, WebDef::SectionMieClickMapsGetLatLon,
                                   WebDef::SectionMieClickMapsSetLatLon))
            return *url;
        // Some prefecture-map links carry plane coordinates instead of latitude/longitude.
        return JoinScanned(link, WebDef::SectionMieClickMapsGetXY, WebDef::SectionMieClickMapsSetXY)
            .value_or(entryPage);
    }
    mapKind_ = MapKindOther;
    return QString();
}

QString CMapURLCreate::CreateConversionURL(const QString &first, const QString &second) const
{
    return defs_ ? Join(WebDef::SectionCyberJapanSetApiLatLon, first, second) : QString();
}

// The first pattern that fits wins, in section order; the caller chooses the fallback. Needs defs_
// to be set.
std::optional<QString> CMapURLCreate::JoinScanned(const QString &link,
                                                  const QString &patternSection,
                                                  const QString &joinSection) const
{
    QStringList patterns;
    defs_->ReadSectionLines(patternSection, &patterns);
    QStringList fields;
    for (const QString &pattern : patterns)
        if (CWebDataDef::ScanFields(link, pattern, 2, &fields))
            return Join(joinSection, fields.at(0), fields.at(1));
    return std::nullopt;
}

QString CMapURLCreate::Join(const QString &joinSection, const QString &first,
                            const QString &second) const
{
    // With left "a?x=", center "&y=" and right empty, the fields 1 and 2 give "a?x=1&y=2".
    return defs_->ReadValue(joinSection, WebDef::KeyLeft) + first + defs_->ReadValue(joinSection, WebDef::KeyCenter) + second + defs_->ReadValue(joinSection, WebDef::KeyRight);
}
