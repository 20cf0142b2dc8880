// Test entry: every test runs under a German locale, whose decimal separator is a comma, to
// prove that no parsing or formatting depends on the user's locale.
#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char **argv)
{
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
