// Entry of the map tests: a widget application with the web engine, offscreen unless a
// platform is given (xcb under Xvfb, to look at the map), sandbox and GPU off.
#include <QApplication>
#include <QWebEngineUrlScheme>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    // The scheme of the blank tiles that stand in for the survey authority's (ResultMapTest).
    QWebEngineUrlScheme blankTiles("blanktile");
    blankTiles.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    blankTiles.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled |
                        QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(blankTiles);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
