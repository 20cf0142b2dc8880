// The floor for start-up: a bare Qt WebEngine window showing a blank page, the client size of
// the main window (1162 x 631 pixels). scripts/bench-startup times its appearance beside the
// program's.
#include <QApplication>
#include <QUrl>
#include <QWebEngineView>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWebEngineView view;
    view.setWindowTitle(QStringLiteral("bare-webengine-window"));
    view.resize(1162, 631);
    view.load(QUrl(QStringLiteral("about:blank")));
    view.show();
    return app.exec();
}
