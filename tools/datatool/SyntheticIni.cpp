// The INI texts of the synthetic runtime folder.
#include "SyntheticTables.h"

namespace synth {

QString SiteCostItemsIni()
{
    // A site is listed for a cost item when its cost-item field contains the line.
    return Q("[処分費目]\r\n鉄筋ｺﾝｸﾘｰﾄ塊\r\n無筋ｺﾝｸﾘｰﾄ塊\r\nｱｽﾌｧﾙﾄ塊\r\n");
}

QString QuantitiesIni()
{
    // Per truck-day: driver-days, litres of light oil, days of service, operating hours.
    return Q("[ﾀﾞﾝﾌﾟﾄﾗｯｸ10t数量]\r\n1\r\n56\r\n1.13\r\n6.3\r\n"
             "[ﾀﾞﾝﾌﾟﾄﾗｯｸ4t数量]\r\n1\r\n34\r\n1.13\r\n6.3\r\n"
             "[ﾀﾞﾝﾌﾟﾄﾗｯｸ2t数量]\r\n1\r\n21\r\n1.13\r\n6.3\r\n"
             "[ﾀﾞﾝﾌﾟﾄﾗｯｸ10t(路面切削)]\r\n1\r\n48\r\n1.20\r\n5.8\r\n");
}

QString ChoiceListIni(const QStringList &sections, const std::vector<QStringList> &items, bool keyed)
{
    QString text;
    for (qsizetype s = 0; s < sections.size(); ++s) {
        text += QLatin1Char('[') + sections[s] + QStringLiteral("]\r\n");
        const QStringList &list = items[static_cast<size_t>(s)];
        for (qsizetype i = 0; i < list.size(); ++i)
            text += (keyed ? QString::number(i + 1) + QLatin1Char('=') : QString()) + list[i] + QStringLiteral("\r\n");
    }
    return text;
}

QString RefuseKindIni()
{
    return Q("[堆積塵芥]\r\n1=") + ShippedChoices().refuseKind + QStringLiteral("\r\n");
}

QString WebDefinitionIni()
{
    // Enough for the program to start; benchmarks use no web page.
    return QStringLiteral("[URL]\r\nhome=about:blank\r\nGoogleMaps=route.html\r\n");
}

QString VersionIni()
{
    return Q("[version]\r\nname=合成データ202404\r\nver=0.0.0\r\n");
}

} // namespace synth
