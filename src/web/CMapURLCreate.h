#pragma once

#include "web/CWebDataDef.h"

#include <QString>

#include <optional>

#include <boost/shared_ptr.hpp>

// Turns a map link of the bidding service into the program's own address of a map page at the
// link's position, by the link rules and scan patterns of the web definitions. Made for one
// map link and dropped afterwards.
class CMapURLCreate {
public:
    enum MapKind {
        MapKindTiliin = 0,       // the national survey authority's map
        MapKindMieClickMaps = 1, // the prefecture's GIS map
        MapKindOther = 2,        // any other map
    };

    // Uses the given definitions; by default the process-wide ones. Without definitions no
    // rule matches.
    explicit CMapURLCreate(boost::shared_ptr<CWebDataDef> defs = GetWebDataDef());

    // The map address for link, and sets the map kind. A link of a known map whose position
    // cannot be read gives the prefecture map's entry page; a link of another map gives empty
    // text.
    QString CreateMapURL(const QString &link);
    int GetMapKind() const { return mapKind_; }

    // One request to the survey authority's coordinate-conversion service.
    QString CreateConversionURL(const QString &first, const QString &second) const;

private:
    // left + field 1 + center + field 2 + right of joinSection, with the fields of the first
    // pattern of patternSection that yields two; nothing when none does.
    std::optional<QString> JoinScanned(const QString &link, const QString &patternSection,
                                       const QString &joinSection) const;
    QString Join(const QString &joinSection, const QString &first, const QString &second) const;

    boost::shared_ptr<CWebDataDef> defs_;
    int mapKind_ = MapKindTiliin;
};
