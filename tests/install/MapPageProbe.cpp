// Opens the map tab's page of a program folder in the browser engine, as the map tab does, and
// prints what the page sees of its map library: "leaflet <version>", or "no leaflet" when
// leaflet/leaflet.js beside the page could not be loaded. Only files are loaded: every other
// request is refused, so the probe never reaches the network.
//
//   rabineku-map-probe FOLDER
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>

#include <cstdio>

namespace {

class FilesOnly : public QWebEngineUrlRequestInterceptor {
public:
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (!info.requestUrl().isLocalFile())
            info.block(true);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: rabineku-map-probe FOLDER\n");
        return 2;
    }
    // An off-the-record profile: the engine writes nothing into the user's folders.
    QWebEngineProfile profile;
    FilesOnly filesOnly;
    profile.setUrlRequestInterceptor(&filesOnly);
    QWebEnginePage page(&profile);
    int result = 1;
    QObject::connect(&page, &QWebEnginePage::loadFinished, &app, [&](bool ok) {
        if (!ok) {
            std::fprintf(stderr, "the page did not load\n");
            app.exit();
            return;
        }
        page.runJavaScript(QStringLiteral("typeof L === 'object' ? 'leaflet ' + L.version : 'no leaflet'"),
                           [&](const QVariant &answer) {
                               const QString text = answer.toString();
                               std::printf("%s\n", qPrintable(text));
                               result = text.startsWith(QLatin1String("leaflet ")) ? 0 : 1;
                               app.exit();
                           });
    });
    // A page that never finishes loading is a failure too, not a hang.
    QTimer::singleShot(60000, &app, [&app] {
        std::fprintf(stderr, "the page did not finish loading within 60 s\n");
        app.exit();
    });
    page.load(QUrl::fromLocalFile(QDir(args[1]).absoluteFilePath(QStringLiteral("resultmap.html"))));
    app.exec();
    return result;
}
