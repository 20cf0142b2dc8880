/*
 * Checks how a map link is sorted into a kind and rewritten into the address to open, with the
 * rules taken from a definition file. The fixture writes such a file into a temporary folder
 * before each of its tests and loads it into defs, which the creators work from. A creator
 * remembers the kind of the link it converted last, so CreateMapURL has to run before GetMapKind
 * can say anything about a link. The last test passes a null definition pointer, where no rule can
 * match.
 */
#include "TestFiles.h"
#include "web/CMapURLCreate.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

namespace {

QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

class MapLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = folder.Path() + QStringLiteral("WebDataDef.ini");
        // The get sections hold scan patterns: %[^&] takes the text up to the next "&", and %*d
        // reads a number without keeping it. The set sections hold the pieces put around the two
        // texts taken. For a link ending in #16/34.7188/136.5056/ the 16 is dropped and left +
        // 34.7188 + center + 136.5056 + right is built; the 16 in the result comes from left.
        WriteUtf8Ini(path, Q("[URL]\r\n"
                             "MieClickMaps=https://mcm.example/entry\r\n"
                             "[GIS_tiliin]\r\n"
                             "gsi.example\r\n"
                             "[GIS_MieClickMaps]\r\n"
                             "mcm.example/map\r\n"
                             "[tiliin_get_lat_lon]\r\n"
                             "https://gsi.example/?lat=%[^&]&lon=%[^&]\r\n"
                             "https://gsi.example/#%*d/%[^/]/%[^/]\r\n"
                             "[CyberJapanLat_set_lat_lon]\r\n"
                             "left=https://cj.example/#16/\r\n"
                             "center=/\r\n"
                             "right=/\r\n"
                             "[MieClickMaps_get_lat_lon]\r\n"
                             "https://mcm.example/map?lat=%[^&]&lon=%[^&]\r\n"
                             "[MieClickMaps_set_lat_lon]\r\n"
                             "left=https://mcm.example/view?lat=\r\n"
                             "center=&lon=\r\n"
                             "right=\r\n"
                             "[MieClickMaps_get_x_y]\r\n"
                             "https://mcm.example/map?x=%[^&]&y=%[^&]\r\n"
                             "[MieClickMaps_set_x_y]\r\n"
                             "left=https://mcm.example/view?x=\r\n"
                             "center=&y=\r\n"
                             "right=&scale=2500\r\n"
                             "[CyberJapanLat_set_api_lat_lon]\r\n"
                             "left=https://api.example/conv?lat=\r\n"
                             "center=&lon=\r\n"
                             "right=&zone=6\r\n"));
        defs = boost::make_shared<CWebDataDef>(path);
    }

    TempAppFolder folder;
    boost::shared_ptr<CWebDataDef> defs;
};

// One link with its expected results: kind is 0 for the survey map, 1 for the prefecture map and 2
// for any other. An empty address means the link belongs to no known map, while a known map
// without a readable position gives the MieClickMaps entry address.
struct LinkCase {
    const char *name;
    const char *link;
    int kind;
    const char *address;
};

} // namespace

TEST_F(MapLinks, KindAndAddressByTheLinkRules)
{
    const LinkCase cases[] = {
        {"survey map, second pattern line", "https://gsi.example/#16/34.7188/136.5056/", 0,
         "https://cj.example/#16/34.7188/136.5056/"},
        {"survey map, first pattern line", "https://gsi.example/?lat=34.7&lon=136.5&z=5", 0,
         "https://cj.example/#16/34.7/136.5/"},
        {"survey map without a position", "https://gsi.example/help", 0,
         "https://mcm.example/entry"},
        {"prefecture map, latitude/longitude", "https://mcm.example/map?lat=34.7&lon=136.5", 1,
         "https://mcm.example/view?lat=34.7&lon=136.5"},
        {"prefecture map, x/y tried after latitude/longitude",
         "https://mcm.example/map?x=-130000.5&y=15000.25&z=1", 1,
         "https://mcm.example/view?x=-130000.5&y=15000.25&scale=2500"},
        {"prefecture map without a position", "https://mcm.example/map?id=7", 1,
         "https://mcm.example/entry"},
        {"survey fragment wins over the prefecture one",
         "https://mcm.example/map?from=gsi.example", 0, "https://mcm.example/entry"},
        {"another map", "https://maps.other.example/?q=34,136", 2, ""},
    };
    for (const LinkCase &c : cases) {
        SCOPED_TRACE(c.name);
        CMapURLCreate creator(defs);
        // The conversion sets the kind, so it has to come before the check of GetMapKind.
        EXPECT_EQ(creator.CreateMapURL(Q(c.link)), Q(c.address));
        EXPECT_EQ(creator.GetMapKind(), c.kind);
    }
}

TEST_F(MapLinks, KindStartsAtTheSurveyMapAndFollowsEveryLink)
{
    CMapURLCreate creator(defs);
    EXPECT_EQ(creator.GetMapKind(), CMapURLCreate::MapKindTiliin);
    creator.CreateMapURL(Q("https://elsewhere.example/"));
    EXPECT_EQ(creator.GetMapKind(), CMapURLCreate::MapKindOther);
    creator.CreateMapURL(Q("https://mcm.example/map?id=7"));
    // The kind changes even though this link holds no position.
    EXPECT_EQ(creator.GetMapKind(), CMapURLCreate::MapKindMieClickMaps);
}

TEST_F(MapLinks, ConversionRequest)
{
    const CMapURLCreate creator(defs);
    EXPECT_EQ(creator.CreateConversionURL(Q("34.7"), Q("136.5")),
              Q("https://api.example/conv?lat=34.7&lon=136.5&zone=6"));
}

TEST(MapLinksWithoutDefinitions, NoRuleMatches)
{
    CMapURLCreate creator{boost::shared_ptr<CWebDataDef>()};
    EXPECT_EQ(creator.CreateMapURL(QStringLiteral("https://gsi.example/#16/1/2/")), QString());
    // Differs from the starting kind checked above, so a link that matches nothing still has to
    // set the kind.
    EXPECT_EQ(creator.GetMapKind(), CMapURLCreate::MapKindOther);
    EXPECT_EQ(creator.CreateConversionURL(QStringLiteral("1"), QStringLiteral("2")), QString());
}
