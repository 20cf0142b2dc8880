// The floor for start-up: a bare Qt WebEngine window showing a blank page, the client size of
// the main window (1162 x 631 pixels). scripts/bench-startup times its appearance beside the
// program's. The window shows itself first and loads the page after: nothing a window needs
// before it can be seen waits for the page.
#include <QApplication>
#include <QUrl>
#include <QWebEngineView>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWebEngineView view;
    view.setWindowTitle(QStringLiteral("bare-webengine-window"));
    view.resize(1162, 631);
    view.show();
    view.load(QUrl(QStringLiteral("about:blank")));
    return app.exec();
}
