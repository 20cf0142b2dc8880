#pragma once

#include <QLatin1String>

// Section and key names of the web definition file, shared by every unit that consults it.
// Names are matched without regard to letter case.
namespace WebDef {

inline constexpr QLatin1String FileName{"WebDataDef.ini"};

// [URL]: addresses of outside pages.
inline constexpr QLatin1String SectionURL{"URL"};
inline constexpr QLatin1String KeyHome{"home"};
inline constexpr QLatin1String KeyGoogleMaps{"GoogleMaps"};
inline constexpr QLatin1String KeyMieClickMaps{"MieClickMaps"};
inline constexpr QLatin1String KeyCyberJapan{"CyberJapan"};

// [javascript]: script addresses run in a page.
inline constexpr QLatin1String SectionJavascript{"javascript"};
inline constexpr QLatin1String KeyCalcRoute{"calcRoute"};
inline constexpr QLatin1String KeyCalcRouteMatrix{"calcRouteMatrix"};

// [URL_click]: address fragments that classify links of the bidding service.
inline constexpr QLatin1String SectionURLClick{"URL_click"};
inline constexpr QLatin1String KeyClear{"clear"};
inline constexpr QLatin1String KeyTenpu{"tenpu"};
inline constexpr QLatin1String KeyJavascriptVoid{"javascript_void"};
inline constexpr QLatin1String KeyKoukoku{"koukoku"};
inline constexpr QLatin1String KeyDenshiNyuusatu{"denshi_nyuusatu"};
inline constexpr QLatin1String KeyGis{"gis"};
inline constexpr QLatin1String KeyURLClick{"URL_click"};

// List sections: complete addresses or fragments, one a line.
inline constexpr QLatin1String SectionNotShowHP{"not_show_HP"};
inline constexpr QLatin1String SectionGisTiliin{"GIS_tiliin"};
inline constexpr QLatin1String SectionGisMieClickMaps{"GIS_MieClickMaps"};

// List sections of scan patterns, each with two string fields.
inline constexpr QLatin1String SectionTiliinGetLatLon{"tiliin_get_lat_lon"};
inline constexpr QLatin1String SectionMieClickMapsGetLatLon{"MieClickMaps_get_lat_lon"};
inline constexpr QLatin1String SectionMieClickMapsGetXY{"MieClickMaps_get_x_y"};
inline constexpr QLatin1String SectionCyberJapanGetLatLon{"CyberJapanLat_get_lat_lon"};

// Sections of address pieces joined as left + field 1 + center + field 2 + right.
inline constexpr QLatin1String SectionCyberJapanSetLatLon{"CyberJapanLat_set_lat_lon"};
inline constexpr QLatin1String SectionMieClickMapsSetLatLon{"MieClickMaps_set_lat_lon"};
inline constexpr QLatin1String SectionMieClickMapsSetXY{"MieClickMaps_set_x_y"};
inline constexpr QLatin1String SectionCyberJapanSetApiLatLon{"CyberJapanLat_set_api_lat_lon"};
inline constexpr QLatin1String KeyLeft{"left"};
inline constexpr QLatin1String KeyCenter{"center"};
inline constexpr QLatin1String KeyRight{"right"};

// [ResultMap]: background tiles of the map tab and their credit.
inline constexpr QLatin1String SectionResultMap{"ResultMap"};
inline constexpr QLatin1String KeyTiles{"tiles"};
inline constexpr QLatin1String KeyAttribution{"attribution"};
inline constexpr QLatin1String KeyAttributionLink{"attributionLink"};

} // namespace WebDef
