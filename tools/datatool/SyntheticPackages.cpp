// The package table of the synthetic runtime folder.
#include "SyntheticTables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace synth {

namespace {

// Truck classes 0-2 (10 t, 4 t, 2 t): unit-price curve a + b * km, composition ratios of
// machine, labour and fuel in per cent, and the standard truck price.
struct TruckClass {
    // The curve gives a price in yen per m3; for class 0 at 0.5 km it is 540 + 60 * 0.5 = 570.
    double a, b, machine, labour, fuel;
    int standard;
};
constexpr TruckClass kTruck[3] = {{540, 60, 44.2, 33.8, 14.1, 15500},
                                  {660, 68, 40.5, 37.6, 12.2, 9700},
                                  {760, 70, 36.3, 44.1, 9.8, 6850}};

// Upper limits of the distance bands in km, ascending. They stay texts because they are written to
// the table as they stand and converted only for the price.
const char *const kPackageUpper[] = {"0.5", "1.0", "1.5", "2.0", "2.5", "3.0", "3.5", "4.0", "4.5",
                                     "5.0", "5.5", "6.5", "7.5", "8.5", "9.5", "11.0", "12.5",
                                     "14.5", "17.0", "19.5", "22.5", "26.5", "32.0", "39.5",
                                     "49.5", "60.0"};

// One package block: its title line, then one line per distance band; blocks are
// separated by an empty line.
void AppendPackage(QStringList &out, int number, const QString &title, int costItem, int truck,
                   double factor)
{
    // The separator goes before a block, not after it, so the table neither starts nor ends with
    // an empty line.
    if (!out.isEmpty())
        out.append(QString());
    const TruckClass &t = kTruck[truck];
    // The cost item counts from 0 but is written from 1: cost item 0 with number 7 gives
    // SP01-00007.
    const QString code = QStringLiteral("SP%1-%2").arg(costItem + 1, 2, 10, QLatin1Char('0')).arg(number, 5, 10, QLatin1Char('0'));
    out.append(title);
    bool first = true;
    for (const char *upper : kPackageUpper) {
        // Adding 0.5 before floor rounds to the nearest yen: class 1 at 1.0 km with factor 1.07
        // gives 728 * 1.07 = 778.96, written as 779.
        const int price = static_cast<int>(std::floor((t.a + t.b * std::atof(upper)) * factor + 0.5));
        QStringList fields = {code, QString::fromLatin1(upper), QString::number(truck), QStringLiteral("m3"),
                              Q("円/m3"), QString::number(price)};
        // Only the first band carries the ratios and standard prices, so it has 15 fields and the
        // others 6. Each ratio is written twice in a row.
        if (first)
            fields << Fixed(t.machine, 1) << Fixed(t.machine, 1) << Fixed(t.labour, 1) << Fixed(t.labour, 1)
                   << Fixed(t.fuel, 1) << Fixed(t.fuel, 1) << QString::number(t.standard)
                   << QStringLiteral("21400") << QStringLiteral("146.0");
        first = false;
        out.append(fields.join(QLatin1Char(',')));
    }
}

} // namespace

// Builds the real combinations first, then decides from their number how many fillers go in front.
// With 44 real blocks, 50 packages give 6 fillers numbered 1 to 6 and the real ones 7 to 50; 10
// packages give no filler and only the first 10 real blocks.
QStringList PackageTable(int packages)
{
    const Choices &k = ShippedChoices();
    QStringList out;
    // Every combination of the condition panel, as it lists them.
    struct Block {
        QString title;
        int costItem, truck;
        double factor;
    };
    std::vector<Block> real;
    // The second entry, a haul through the DID section, raises the price by 7 per cent below.
    const QStringList dids = Qs({"無し", "有り"});
    for (int c = 0; c < 3; ++c) {
        for (qsizetype h = 0; h < k.packageHaul[c].size(); ++h) {
            const QString &haul = k.packageHaul[c][h];
            for (const QString &did : dids) {
                const double didFactor = did == dids[1] ? 1.07 : 1.0;
                // The position in the haul list decides which conditions a title has, so
                // reordering that list would attach the wrong ones.
                if (h == 0) {
                    for (qsizetype w = 0; w < k.debrisWork[c].size(); ++w)
                        for (const QString &loading : k.loading[(c == 2 ? 2 : 0) + w]) {
                            // The truck class follows from how the loading text begins: by hand
                            // takes the 2 t truck, small machine the 4 t truck, anything else the
                            // 10 t truck.
                            const int truck = loading.startsWith(Q("人力")) ? 2 : (loading.startsWith(Q("小型")) ? 1 : 0);
                            real.push_back({Q("%1 殻発生作業:%2 積込工法区分:%3 DID区間:%4").arg(haul, k.debrisWork[c][w], loading, did),
                                            c, truck, didFactor * (truck == 2 ? 1.1 : 1.0)});
                        }
                } else if (h == 1) {
                    for (const QString &carry : Qs({"持込", "貸与"}))
                        real.push_back({Q("%1 塵芥の種類:%2 ﾀﾞﾝﾌﾟﾄﾗｯｸ%3 DID区間:%4").arg(haul, k.refuseKind, carry, did),
                                        c, 1, didFactor * (carry == Q("持込") ? 1.0 : 0.82)});
                } else if (h == 2) {
                    // Here the title holds no condition but the DID section; the third cost item
                    // uses the 10 t truck, the others the 4 t truck.
                    real.push_back({Q("%1 DID区間:%2").arg(haul, did), c, c == 2 ? 0 : 1, didFactor});
                } else {
                    real.push_back({Q("%1 積載区分:%2 DID区間:%3").arg(haul, k.loadClass, did), c, 2, didFactor * 1.12});
                }
            }
        }
    }
    // Clamped at 0, since a request smaller than the real list needs no fillers.
    const int fillers = std::max(0, packages - static_cast<int>(real.size()));
    const int taken = std::min(packages, static_cast<int>(real.size()));
    // Runs on across fillers and real blocks, so no two blocks share a code.
    int number = 0;
    for (int f = 0; f < fillers; ++f)
        AppendPackage(out, ++number, Q("合成運搬%1 DID区間:無し").arg(f + 1, 6, 10, QLatin1Char('0')), f % 3, f % 3, 1.0);
    for (int r = 0; r < taken; ++r)
        AppendPackage(out, ++number, real[static_cast<size_t>(r)].title, real[static_cast<size_t>(r)].costItem,
                      real[static_cast<size_t>(r)].truck, real[static_cast<size_t>(r)].factor);
    return out;
}

} // namespace synth
