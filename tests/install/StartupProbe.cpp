// Starts the main window on a program folder, as the program's start-up does, and prints
// what start-up showed: the district list, the district selected, the cost items and every
// message. The installation test runs it on the build folder and, as another user, on a
// read-only installation, and compares the two. With --save-district N it then chooses the
// district N and presses the save button, as a user does.
//
//   rabineku-startup-probe FOLDER [--save-district N]
#include "FakeBrowserControl.h"

#include "forms/TMainForm.h"
#include "forms/conditions/TConditionPanel.h"
#include "platform/AppFolder.h"
#include "platform/MessageService.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

class PrintedMessages : public MessageService {
public:
    MessageAnswer Show(const QString &caption, const QString &text, MessageIcon, MessageButtons) override
    {
        lines.append(QStringLiteral("message: %1: %2").arg(caption, text));
        return MessageAnswer::Ok;
    }
    QStringList lines;
};

QString Items(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items.join(QLatin1Char('|'));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2 && !(args.size() == 4 && args[2] == QStringLiteral("--save-district"))) {
        std::fprintf(stderr, "usage: rabineku-startup-probe FOLDER [--save-district N]\n");
        return 2;
    }
    // The window reads its files from the data folder of FOLDER, as if the executable lay
    // there (an installation's program folder finds its data folder), and is started in
    // whatever folder the caller is in, as the desktop starts it.
    if (!QFileInfo(args[1]).isDir()) {
        std::fprintf(stderr, "no folder %s\n", qPrintable(args[1]));
        return 2;
    }
    SetAppFolder(args[1]);
    PrintedMessages messages;
    MessageService::Install(&messages);
    std::vector<std::unique_ptr<FakeBrowserControl>> browsers;
    const auto makeBrowser = [&browsers](QWidget *parent, QWidget *&widget) -> BrowserControl * {
        widget = new QWidget(parent);
        browsers.push_back(std::make_unique<FakeBrowserControl>());
        return browsers.back().get();
    };

    QTextStream out(stdout);
    {
        auto window = std::make_unique<TMainForm>(makeBrowser);
        window->FormCreate();
        TConditionPanel &panel = window->Panel();
        out << "districts: " << Items(panel.ComboBoxArea()) << '\n';
        out << "district: " << panel.ComboBoxArea()->currentText() << '\n';
        out << "cost items: " << Items(panel.ComboBoxSyobunHimoku()) << '\n';
        if (args.size() == 4) {
            panel.ComboBoxArea()->setCurrentIndex(args[3].toInt());
            panel.ButtonAreaSave()->click();
            out << "saved: " << panel.ComboBoxArea()->currentText() << '\n';
        }
    }
    for (const QString &line : std::as_const(messages.lines))
        out << line << '\n';
    out.flush();
    return messages.lines.isEmpty() ? 0 : 1;
}
