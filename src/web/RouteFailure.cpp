/*
 * Translates the route page's notice kind into a RouteFailure and that into text for the user.
 * RouteFailureFromKind feeds DistanceFailureText, which adds the advice of RouteFailureAdvice when
 * a reason is known.
 */
#include "web/RouteFailure.h"

std::optional<RouteFailure> RouteFailureFromKind(const QString &kind)
{
    // The comparison is exact and case-sensitive: "nokey" gives NoKey, while "NoKey" or an empty
    // text falls through to no failure.
    if (kind == QLatin1String("nokey"))
        return RouteFailure::NoKey;
    if (kind == QLatin1String("badkey"))
        return RouteFailure::KeyRefused;
    if (kind == QLatin1String("noload"))
        return RouteFailure::LibraryNotLoaded;
    if (kind == QLatin1String("noroute"))
        return RouteFailure::NoRoute;
    if (kind == QLatin1String("failed"))
        return RouteFailure::RouteNotComputed;
    return std::nullopt;
}

QString RouteFailureAdvice(RouteFailure failure)
{
    // There is no default case, so a compiler that checks enum switches can report a newly added
    // failure without advice. The empty text below is reached only by a value outside the
    // enumerators.
    switch (failure) {
    case RouteFailure::NoKey:
        return QStringLiteral("Google Maps のAPIキーが設定されていません。\r\n"
                              "「GoogleMap」タブの「APIキー設定」ボタンからキーを設定してください。");
    case RouteFailure::KeyRefused:
        return QStringLiteral("Google Maps のAPIキーが受け付けられませんでした。\r\n"
                              "「GoogleMap」タブの「APIキー設定」ボタンから正しいキーを設定してください。");
    case RouteFailure::LibraryNotLoaded:
        return QStringLiteral("Google Maps を読み込めませんでした。\r\n"
                              "ネットワークに接続されているか確認してから、もう一度お試しください。");
    case RouteFailure::NoRoute:
        return QStringLiteral("この処分場までの道路のルートが見つかりませんでした。\r\n"
                              "運搬距離を計算結果の表に直接入力してください。");
    case RouteFailure::RouteNotComputed:
        return QStringLiteral("ルートを計算できませんでした。\r\n"
                              "ネットワークの接続を確認してから、もう一度お試しください。");
    }
    return QString();
}

QString DistanceFailureText(const std::optional<RouteFailure> &failure)
{
    if (!failure)
        return QStringLiteral("距離の計算に失敗しました。\r\n"
                              "再度「GoogleMapsサイトを開き、座標情報を送る」ボタンをクリックしてください。");
    // The advice brings its own two lines, so the whole message has three.
    return QStringLiteral("距離の計算に失敗しました。\r\n") + RouteFailureAdvice(*failure);
}
