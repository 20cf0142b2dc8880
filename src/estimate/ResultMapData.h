#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

class CDisplayCalcResultData;
class CDisplayCalcResultList;
class COutputDataManager;

// What the map tab shows after a calculation: the job site, its reach and one marker per
// result row in the grid's order, each placed by converting the site's plane coordinates and
// coloured as the grid colours its row.
struct ResultMapSite {
    int row = 0; // grid row, 1-based
    QString name;
    double latitude = 0.0; // decimal degrees
    double longitude = 0.0;
    QString colour;  // "#rrggbb"
    QString tooltip; // lines separated by "\n"
};

struct ResultMapData {
    bool hasJobSite = false;
    double jobLatitude = 0.0; // decimal degrees
    double jobLongitude = 0.0;
    QString jobTooltip;
    double reachKm = 0.0;
    int selectedRow = 0; // grid row shown as selected, 0 none
    QList<ResultMapSite> sites;

    // The page's form: {job: {lat, lon} or null, jobTooltip, reachKm, selected, sites: [...]}.
    QVariantMap ToVariant() const;
};

// The map of the driver's job site and the rows of list (nullptr or empty: the job site and
// reach only, or nothing before the first calculation), with selectedRow marked.
ResultMapData BuildResultMap(const COutputDataManager &driver, CDisplayCalcResultList *list,
                             int selectedRow);

// A row's marker colour: ranks 1 to 3 as the grid highlights them (red, orange, yellow), a
// priced row without a highlight the grid's plain cell colour, a row without a total grey.
QString ResultMarkerColour(const CDisplayCalcResultData &row);

// The marker's tooltip: name, total, and the straight-line, haul and confirmed distances.
QString ResultMarkerTooltip(const CDisplayCalcResultData &row);
