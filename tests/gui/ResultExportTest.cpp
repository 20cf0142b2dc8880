// The results table out of the window: the saved CSV read back against the grid, the
// clipboard text of a selection, and the printed pages as a PDF rendered by poppler.
#include "GuiTestSupport.h"
#include "calc/CDisplayCalcResultList.h"
#include "forms/TMainForm.h"
#include "forms/conditions/TConditionPanel.h"
#include "forms/results/ResultPrint.h"
#include "forms/results/TResultsTab.h"
#include "forms/estimates/TEstimatesTab.h"
#include "records/EstimateStore.h"
#include "estimate/ResultConditions.h"
#include "datastore/DataFolder.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QShortcut>
#include <QStatusBar>
#include <QStandardPaths>
#include "forms/results/ResultGrid.h"
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QDate kToday(2026, 4, 1);
const char *const kThirdCheapest = "あけぼの総合リサイクルセンター"; // 22.2 km, fee 2050

// Records of an RFC 4180 text with CRLF record ends; quoted fields may hold anything.
QList<QStringList> ParseCsv(const QString &text)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            record.append(field);
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() &&
                   text[i + 1] == QLatin1Char('\n')) {
            record.append(field);
            records.append(record);
            record.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    EXPECT_TRUE(field.isEmpty() && record.isEmpty()) << "the text ends with CRLF";
    return records;
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a poppler tool; its standard output as UTF-8.
QString Poppler(const QString &tool, const QStringList &args)
{
    const QString program = QStandardPaths::findExecutable(tool);
    EXPECT_FALSE(program.isEmpty())
        << tool.toStdString() << " missing: scripts/install-deps installs poppler-utils";
    if (program.isEmpty())
        return QString();
    QProcess process;
    process.start(program, args);
    EXPECT_TRUE(process.waitForFinished(60000)) << tool.toStdString();
    EXPECT_EQ(process.exitCode(), 0)
        << tool.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

int PdfPages(const QString &pdf)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                          .match(Poppler(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The words of a page's text (split at white space), compatibility-normalised: the fonts map
// some ideographs back to their radical forms (方 as ⽅), which the normalisation undoes.
QSet<QString> PdfPageWords(const QString &pdf, int page)
{
    const QString text = Poppler(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                  QString::number(page), pdf, QStringLiteral("-")});
    const QStringList words =
        text.normalized(QString::NormalizationForm_KC)
            .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return QSet<QString>(words.begin(), words.end());
}

// The lines of the document's text that are page numbers "n / N" (the text extraction drops
// the spaces), in order.
QStringList PageNumberLines(const QString &pdf)
{
    QStringList numbers;
    const QRegularExpression pageNumber(QStringLiteral("^\\s*\\d+\\s*/\\s*\\d+\\s*$"));
    for (QString line :
         Poppler(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).split(QLatin1Char('\n')))
        if (pageNumber.match(line).hasMatch())
            numbers.append(line.remove(QLatin1Char(' ')).trimmed());
    return numbers;
}

bool HasWord(const QSet<QString> &words, const QString &word)
{
    return words.contains(word.normalized(QString::NormalizationForm_KC));
}

class ResultExport : public ::testing::Test {
protected:
    // The window on the shipped data, or on a copy of the folder given.
    void Start(const QString &runtimeFrom = QString())
    {
        runtime.emplace(runtimeFrom.isEmpty() ? QStringLiteral(RABINEKU_RUNTIME_DIR) : runtimeFrom);
        window = MakeStartedWindow(browsers.Factory());
        window->Results().SetToday([] { return kToday; });
        window->Results().SetSavePathChooser([this](const QString &proposed) {
            proposedPaths.append(proposed);
            return chosenPaths.isEmpty() ? chosenPath : chosenPaths.takeFirst();
        });
    }

    // The labour-productivity method in the given district at (-150000, 30000), through the
    // condition panel's calculation button.
    void CalculateThroughThePanel(int district = 3)
    {
        TConditionPanel &panel = window->Panel();
        panel.RadioButtonBugakari()->click();
        panel.ComboBoxArea()->setCurrentIndex(district);
        panel.EditX()->setText(QStringLiteral("-150000"));
        panel.EditY()->setText(QStringLiteral("30000"));
        ASSERT_TRUE(panel.ButtonCalc()->isEnabled());
        panel.ButtonCalc()->click();
        ASSERT_GT(Grid()->rowCount(), 1);
    }

    ResultGrid *Grid() const { return window->Results().Grid(); }

    QStringList GridRow(int row) const
    {
        QStringList cells;
        for (int c = 0; c < Grid()->columnCount(); ++c)
            cells.append(Grid()->CellText(row, c));
        return cells;
    }

    int RowOf(const QString &name) const
    {
        for (int r = 0; r < Grid()->rowCount(); ++r)
            if (GridRow(r)[1] == name)
                return r;
        return -1;
    }

    // Types into the cell's in-place editor and applies it with Enter.
    void TypeAndEnter(int row, int column, const QString &text)
    {
        Grid()->setCurrentCell(row, column);
        auto *editor =
            qobject_cast<QLineEdit *>(Grid()->indexWidget(Grid()->model()->index(row, column)));
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }

    QString TsvOf(const QList<int> &rows) const
    {
        QString text = Q("\t名称\t直接参考距離\t運搬距離\t確定距離\t方向\t処分費\t単位\t出典\t処分"
                         "費手入力\t確定処分費\t運搬費\t合計\t順位\t"
                         "運搬費が変更となる距離\t値の出所\n");
        // Nothing typed and no road distance: the source column stays empty.
        for (int r : rows)
            text += GridRow(r).join(QLatin1Char('\t')) + QStringLiteral("\t\n");
        return text;
    }

    QTemporaryDir out;
    std::optional<RuntimeCopy> runtime;
    FakeBrowsers browsers;
    RecordingMessageService messages;
    std::unique_ptr<TMainForm> window;
    QStringList proposedPaths;
    QString chosenPath;
    QStringList chosenPaths; // chosen one after the other, before chosenPath
};

TEST_F(ResultExport, SavedCsvReadBackEqualsTheGridInBothOrdersAndAfterEdits)
{
    Start();
    CalculateThroughThePanel();
    const QString district = window->Panel().ComboBoxArea()->currentText();
    const QString costItem = window->Panel().ComboBoxSyobunHimoku()->currentText();
    const QString haulType = window->Panel().ComboBoxUnpanSyubetsu()->currentText();
    struct Case {
        const char *label;
        bool byDistance;
        bool edit; // haul distance 12.5 km and a fee of 1500 yen typed into one site's row
    };
    const Case cases[] = {{"amount", false, false},
                          {"distance", true, false},
                          {"amount-edited", false, true},
                          {"distance-edited", true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        (c.byDistance ? window->Results().RadioSortDistance() : window->Results().RadioSortAmount())
            ->click();
        if (c.edit) {
            TypeAndEnter(RowOf(Q(kThirdCheapest)), 3, QStringLiteral("12.5"));
            TypeAndEnter(RowOf(Q(kThirdCheapest)), 9, QStringLiteral("1500"));
            const QStringList edited = GridRow(RowOf(Q(kThirdCheapest)));
            ASSERT_EQ(edited[3], Q("12.5"));
            ASSERT_EQ(edited[9], Q("1500"));
            ASSERT_EQ(edited[10], Q("1500"));
        }
        const QString path = out.filePath(QString::fromLatin1(c.label) + QStringLiteral(".csv"));
        ASSERT_TRUE(window->Results().SaveResultsTo(path));
        const QByteArray bytes = ReadFile(path);
        ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
        const QString text = QString::fromUtf8(bytes.mid(3));
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[^\\r]\\n"))))
            << "every line ends in CRLF";
        const QList<QStringList> records = ParseCsv(text);
        const QList<QStringList> head = {
            {Q("作成日"), Q("2026/04/01")},
            {Q("データ"), window->Panel().LabelVerJa()->text()},
            {Q("計算方式"), Q("歩掛方式")},
            {Q("地区"), district},
            {Q("X座標"), Q("-150000")},
            {Q("Y座標"), Q("30000")},
        };
        // The labour-productivity method has no further choices: 11 condition lines.
        ASSERT_EQ(records.size(), 11 + 1 + 1 + Grid()->rowCount());
        for (int i = 0; i < head.size(); ++i)
            EXPECT_EQ(records[i], head[i]) << i;
        EXPECT_EQ(records[6][0], Q("緯度"));
        EXPECT_NEAR(records[6][1].toDouble(), 34.65, 0.05);
        EXPECT_EQ(records[7][0], Q("経度"));
        EXPECT_NEAR(records[7][1].toDouble(), 136.33, 0.05);
        EXPECT_EQ(records[8], (QStringList{Q("処分費目"), costItem}));
        EXPECT_EQ(records[9], (QStringList{Q("運搬種別"), haulType}));
        EXPECT_EQ(records[10], (QStringList{Q("DID区間"), Q("無")}));
        EXPECT_EQ(records[11], QStringList{QString()});
        EXPECT_EQ(records[12][1], Q("名称"));
        EXPECT_EQ(records[12][2], Q("直接参考距離"));
        EXPECT_EQ(records[12][15], Q("値の出所"));
        // The grid's cells, then where the typed row's values came from.
        for (int r = 0; r < Grid()->rowCount(); ++r) {
            EXPECT_EQ(records[13 + r].mid(0, 15), GridRow(r)) << "row " << r;
            const bool typed = c.edit && GridRow(r)[1] == Q(kThirdCheapest);
            EXPECT_EQ(records[13 + r].value(15), typed ? Q("手入力") : QString()) << "row " << r;
        }
    }
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(ResultExport, SaveButtonProposesANameFromTheConditionsAndWritesTheChosenFile)
{
    Start();
    CalculateThroughThePanel();
    chosenPath = out.filePath(QStringLiteral("chosen.csv"));
    window->Results().ButtonSaveResults()->click();
    ASSERT_EQ(proposedPaths.size(), 1);
    const QString expectedName = Q("計算結果_20260401_") +
                                 window->Panel().ComboBoxArea()->currentText() + Q("_") +
                                 window->Panel().ComboBoxSyobunHimoku()->currentText() + Q(".csv");
    EXPECT_EQ(QFileInfo(proposedPaths[0]).fileName(), expectedName);
    const QByteArray saved = ReadFile(chosenPath);
    ASSERT_FALSE(saved.isEmpty());
    ASSERT_TRUE(window->Results().SaveResultsTo(out.filePath(QStringLiteral("direct.csv"))));
    EXPECT_EQ(saved, ReadFile(out.filePath(QStringLiteral("direct.csv"))));

    // The next proposal is in the folder saved to last; a cancelled dialog writes nothing.
    chosenPath.clear();
    window->Results().ButtonSaveResults()->click();
    ASSERT_EQ(proposedPaths.size(), 2);
    EXPECT_EQ(QFileInfo(proposedPaths[1]).absolutePath(), QDir(out.path()).absolutePath());
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 2);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(ResultExport, TheJobNameHeadsTheCsvTitlesThePdfAndLeadsTheProposedName)
{
    Start();
    QLineEdit *jobName = window->Panel().EditJobName();
    // Typed after the calculation too: what is saved carries the name shown now.
    CalculateThroughThePanel();
    jobName->setFocus();
    // Japanese comes in as the input method's committed text.
    const auto type = [jobName](const QString &text) {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(jobName, &commit);
    };
    type(QString(kJobNameLength + 5, QChar(0x5de5)));
    EXPECT_EQ(jobName->text().size(), kJobNameLength); // the field takes 100 characters
    jobName->clear();
    type(Q("県道1号/改良"));

    const QString csv = out.filePath(QStringLiteral("job.csv"));
    ASSERT_TRUE(window->Results().SaveResultsTo(csv));
    const QList<QStringList> records = ParseCsv(QString::fromUtf8(ReadFile(csv).mid(3)));
    ASSERT_GT(records.size(), 2);
    EXPECT_EQ(records[0], (QStringList{Q("工事名"), Q("県道1号/改良")}));
    EXPECT_EQ(records[1][0], Q("作成日"));

    chosenPath.clear();
    window->Results().ButtonSaveResults()->click();
    ASSERT_EQ(proposedPaths.size(), 1);
    EXPECT_TRUE(QFileInfo(proposedPaths[0]).fileName().startsWith(Q("県道1号_改良_20260401_")))
        << proposedPaths[0].toStdString();

    const QString pdf = out.filePath(QStringLiteral("job.pdf"));
    ASSERT_TRUE(window->Results().SaveResultsTo(pdf));
    EXPECT_TRUE(HasWord(PdfPageWords(pdf, 1), Q("工事名：県道1号/改良")));
    EXPECT_TRUE(Poppler(QStringLiteral("pdfinfo"), {pdf}).contains(Q("計算結果　県道1号/改良")));

    // A job name longer than the page is wide: the title line is shortened with "…" inside
    // the page, and the 工事名 line holds the name whole, wrapped.
    const QString longName = Q("県道1号線道路改良工事第2工区").repeated(6);
    jobName->clear();
    type(longName);
    const QString longPdf = out.filePath(QStringLiteral("long.pdf"));
    ASSERT_TRUE(window->Results().SaveResultsTo(longPdf));
    const QString text = Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-l"), QStringLiteral("1"), longPdf, QStringLiteral("-")})
                             .normalized(QString::NormalizationForm_KC);
    const QString titleLine = text.section(QLatin1Char('\n'), 0, 0);
    EXPECT_TRUE(titleLine.startsWith(Q("計算結果")) && titleLine.endsWith(Q("…").normalized(QString::NormalizationForm_KC)))
        << titleLine.toStdString();
    EXPECT_LT(titleLine.size(), longName.size());
    QString joined = text;
    joined.remove(QRegularExpression(QStringLiteral("\\s+")));
    EXPECT_TRUE(joined.contains((Q("工事名：") + longName).normalized(QString::NormalizationForm_KC)))
        << text.toStdString();
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(ResultExport, SaveEstimateKeepsTheTableTheJobNameAndTheAdoptedSite)
{
    Start();
    // Ctrl+S is the window's own shortcut. (The offscreen platform has no active window to
    // deliver a key press to shortcuts: the shortcut is looked up and activated.)
    QShortcut *ctrlS = nullptr;
    for (QShortcut *s : window->findChildren<QShortcut *>())
        if (s->key() == QKeySequence(Qt::CTRL | Qt::Key_S) && s->parent() == window.get())
            ctrlS = s;
    ASSERT_NE(ctrlS, nullptr);
    // Before any calculation, and without a job name: said, nothing saved.
    emit ctrlS->activated();
    CalculateThroughThePanel();
    window->Results().ButtonSaveEstimate()->click();
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[0].text, Q("保存する計算結果がありません。"));
    EXPECT_EQ(messages.messages[1].text, Q("工事名を入力してください。"));
    // A control character pasted into the name: refused, nothing saved.
    window->Panel().EditJobName()->setText(Q("県道\x1b[2J改良"));
    messages.messages.clear();
    window->Results().ButtonSaveEstimate()->click();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(messages.messages[0].text.contains(Q("制御文字"))) << messages.messages[0].text.toStdString();
    ASSERT_NE(window->SavedEstimates(), nullptr);
    EXPECT_TRUE(window->SavedEstimates()->List().isEmpty());
    window->Panel().EditJobName()->setText(Q("県道改良"));

    // Until the estimator adopts another, the cheapest is the adopted one, and marked so.
    const auto underlined = [this](int gridRow) {
        return Grid()->model()->index(gridRow, 1).data(Qt::FontRole).value<QFont>().underline();
    };
    const int row = RowOf(Q(kThirdCheapest));
    ASSERT_GE(row, 0);
    EXPECT_TRUE(underlined(0));
    EXPECT_FALSE(underlined(row));
    // 採用 from the context menu of the third cheapest site's row; the menu's check mark
    // says whether the clicked site is the adopted one.
    const QRect cell = Grid()->visualRect(Grid()->model()->index(row, 1));
    const auto adoptFromMenu = [&](bool trigger) {
        std::optional<bool> checked;
        QTimer::singleShot(0, [&checked, trigger] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *action : menu->actions())
                if (action->text() == Q("採用") && action->isEnabled()) {
                    checked = action->isCheckable() && action->isChecked();
                    if (trigger)
                        action->trigger();
                }
            menu->close();
        });
        emit Grid()->customContextMenuRequested(cell.center());
        return checked;
    };
    EXPECT_EQ(adoptFromMenu(true), std::optional<bool>(false));
    EXPECT_TRUE(underlined(row));
    EXPECT_FALSE(underlined(0));
    EXPECT_EQ(adoptFromMenu(false), std::optional<bool>(true));

    messages.messages.clear();
    emit ctrlS->activated();
    window->Results().ButtonSaveEstimate()->click(); // again: the next version
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(messages.messages[1].text, Q("見積「県道改良」を保存しました (版 2)。"));

    EstimateStore *store = window->SavedEstimates();
    ASSERT_NE(store, nullptr);
    const QList<EstimateSummary> saved = store->List();
    ASSERT_EQ(saved.size(), 2);
    const std::optional<EstimateRecord> record = store->Load(saved[1].id);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->version, 1);
    EXPECT_EQ(record->rows[record->chosenRow].name, Q(kThirdCheapest));
    EXPECT_EQ(saved[1].chosenSite, Q(kThirdCheapest));
    // The table as shown, with the head the CSV export writes.
    EXPECT_EQ(SavedTable(*record).rows, window->Results().ShownTable().rows);
    EXPECT_EQ(record->shown, window->Results().Conditions());
    EXPECT_EQ(record->conditions.method, kBugakariMethod);

    // The list tab shows both.
    window->PageControl()->setCurrentWidget(&window->Estimates());
    EXPECT_EQ(window->Estimates().List()->model()->rowCount(), 2);
}

TEST_F(ResultExport, NothingToSaveOrAnUnwritablePlaceIsSaidAndChangesNothing)
{
    Start();
    // Before the first calculation.
    EXPECT_FALSE(window->Results().SaveResultsTo(out.filePath(QStringLiteral("a.csv"))));
    window->Results().ButtonSaveResults()->click();
    window->Results().ButtonPrint()->click(); // no printer dialog: nothing to print
    ASSERT_EQ(messages.messages.size(), 3u);
    for (const auto &m : messages.messages)
        EXPECT_EQ(m.icon, MessageIcon::Warning);
    EXPECT_EQ(messages.messages[0].caption, Q("結果を保存"));
    EXPECT_EQ(messages.messages[0].text, Q("保存する計算結果がありません。"));
    EXPECT_EQ(messages.messages[2].caption, Q("印刷"));
    EXPECT_EQ(messages.messages[2].text, Q("印刷する計算結果がありません。"));
    EXPECT_TRUE(proposedPaths.isEmpty());
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    QTest::keyClick(Grid(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());

    // A folder where the file should go: the error names it; the folder is untouched.
    CalculateThroughThePanel();
    messages.messages.clear();
    const QString folder = out.filePath(QStringLiteral("taken.csv"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString &path : {folder, folder + QStringLiteral(".pdf")}) {
        if (path.endsWith(QLatin1String(".pdf"))) {
            ASSERT_TRUE(QDir().mkpath(path));
        }
        EXPECT_FALSE(window->Results().SaveResultsTo(path));
        EXPECT_TRUE(QFileInfo(path).isDir());
    }
    ASSERT_EQ(messages.messages.size(), 2u);
    for (const auto &m : messages.messages) {
        EXPECT_EQ(m.caption, Q("結果を保存"));
        EXPECT_EQ(m.icon, MessageIcon::Error);
        EXPECT_TRUE(m.text.startsWith(Q("結果を保存できませんでした。\r\n")))
            << m.text.toStdString();
        EXPECT_TRUE(m.text.contains(QFileInfo(folder).absoluteFilePath())) << m.text.toStdString();
    }
}

TEST_F(ResultExport, AFileTheUserMayNotWriteIsKeptAndTheDialogAsksAgain)
{
    Start();
    CalculateThroughThePanel();
    const QString csv = out.filePath(QStringLiteral("locked.csv"));
    const QString pdf = out.filePath(QStringLiteral("locked.pdf"));
    for (const QString &path : {csv, pdf}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("theirs");
        file.close();
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                    QFileDevice::ReadOther)); // 0444
    }
    const QString other = out.filePath(QStringLiteral("other.csv"));
    chosenPaths = {csv, pdf, other};
    window->Results().ButtonSaveResults()->click();

    // Each refused name is proposed again; the third name is saved.
    ASSERT_EQ(proposedPaths.size(), 3);
    EXPECT_EQ(proposedPaths[1], csv);
    EXPECT_EQ(proposedPaths[2], pdf);
    ASSERT_EQ(messages.messages.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const auto &m = messages.messages[static_cast<size_t>(i)];
        EXPECT_EQ(m.caption, Q("結果を保存"));
        EXPECT_EQ(m.icon, MessageIcon::Error);
        EXPECT_EQ(m.text, Q("結果を保存できませんでした。\r\nファイル \"") +
                              QFileInfo(i == 0 ? csv : pdf).absoluteFilePath() +
                              Q("\" は書き込みできません。"));
    }
    for (const QString &path : {csv, pdf}) {
        EXPECT_EQ(QFile::permissions(path) & (QFileDevice::WriteOwner | QFileDevice::ReadOwner),
                  QFileDevice::ReadOwner);
        EXPECT_EQ(ReadFile(path), QByteArray("theirs"));
    }
    EXPECT_TRUE(ReadFile(other).startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("locked.csv"), QStringLiteral("locked.pdf"),
                           QStringLiteral("other.csv")}));
}

TEST_F(ResultExport, CopyGivesTheSelectedRowsOrAllRowsAsTabSeparatedText)
{
    Start();
    CalculateThroughThePanel();
    window->show();
    Settle();
    QWidget *viewport = Grid()->viewport();
    auto cellCentre = [this](int row, int column) {
        return Grid()->visualRect(Grid()->model()->index(row, column)).center();
    };
    const int rows = Grid()->rowCount();
    QList<int> all;
    for (int r = 0; r < rows; ++r)
        all.append(r);

    // The cursor alone: every row.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, cellCentre(1, 1));
    QTest::keyClick(Grid(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), TsvOf(all));

    // Rows 2 to 4 by a click and a Shift-click; then row 6 added with Control.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, cellCentre(3, 6));
    QTest::keyClick(Grid(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), TsvOf({1, 2, 3}));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, cellCentre(5, 0));
    QTest::keyClick(Grid(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), TsvOf({1, 2, 3, 5}));

    // The context menu's entry copies the same.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    bool triggered = false;
    QTimer::singleShot(0, [&triggered] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions())
            if (action->text() == Q("コピー") && action->isEnabled()) {
                action->trigger();
                triggered = true;
            }
        menu->close();
    });
    emit Grid()->customContextMenuRequested(cellCentre(2, 2));
    EXPECT_TRUE(triggered);
    EXPECT_EQ(QApplication::clipboard()->text(), TsvOf({1, 2, 3, 5}));

    // The rows' copy is the grid's own: the in-place editor of a haul distance copies its
    // (selected) text, and the cell keeps its text.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, cellCentre(4, 3));
    auto *editor = qobject_cast<QLineEdit *>(Grid()->indexWidget(Grid()->model()->index(4, 3)));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), Q("0"));
    EXPECT_EQ(editor->text(), Q("0"));
    EXPECT_EQ(GridRow(4)[3], Q("0"));
    EXPECT_TRUE(messages.messages.empty());
    // The application remembers the modifiers of the last input event: none for the next test.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, cellCentre(0, 0));
}

TEST_F(ResultExport, PrintedPdfIsLandscapeWithTheConditionsRankColoursAndPageNumbers)
{
    Start();
    CalculateThroughThePanel();
    // The shipped data lists 41 sites here: a full page and one row on the second.
    const int rows = Grid()->rowCount();
    ASSERT_EQ(rows, kResultRowsPerPage + 1);
    const QString pdf = out.filePath(QStringLiteral("results.pdf"));
    ASSERT_TRUE(window->Results().SaveResultsTo(pdf));
    ASSERT_EQ(PdfPages(pdf), 2);

    const QSet<QString> first = PdfPageWords(pdf, 1);
    for (const QString &expected :
         {Q("計算結果"), Q("作成日：2026/04/01"), Q("計算方式：歩掛方式"), Q("X座標：-150000"),
          Q("Y座標：30000"), Q("地区：") + window->Panel().ComboBoxArea()->currentText(),
          GridRow(0)[1], GridRow(rows - 2)[1], Q("出所")})
        EXPECT_TRUE(HasWord(first, expected)) << expected.toStdString();
    EXPECT_FALSE(HasWord(first, GridRow(rows - 1)[1]));
    const QSet<QString> second = PdfPageWords(pdf, 2);
    EXPECT_TRUE(HasWord(second, Q("計算方式：歩掛方式")));
    EXPECT_TRUE(HasWord(second, GridRow(rows - 1)[1]));
    EXPECT_FALSE(HasWord(second, GridRow(0)[1]));
    EXPECT_EQ(PageNumberLines(pdf), (QStringList{Q("1/2"), Q("2/2")}));

    // Rendered: landscape, the three rank colours present.
    Poppler(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
             QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
             QStringLiteral("-singlefile"), pdf, out.filePath(QStringLiteral("page"))});
    const QImage page(out.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(page.width(), page.height());
    int red = 0, orange = 0, yellow = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = page.pixel(x, y) & 0xffffffu;
            red += p == 0xff0000u;
            orange += p == 0xffc828u;
            yellow += p == 0xffff00u;
        }
    EXPECT_GT(red, 200);
    EXPECT_GT(orange, 200);
    EXPECT_GT(yellow, 200);

    // A printer with smaller paper (A5): still 40 rows a page, the rows and their text
    // shrunk to fit above the page number.
    const QString small = out.filePath(QStringLiteral("a5.pdf"));
    {
        QPdfWriter writer(small);
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A5));
        ASSERT_TRUE(PrintResultTable(writer, window->Results().Conditions(), kToday,
                                     window->Results().ShownTable()));
    }
    ASSERT_EQ(PdfPages(small), 2);
    EXPECT_EQ(PageNumberLines(small), (QStringList{Q("1/2"), Q("2/2")}));
    const QSet<QString> a5 = PdfPageWords(small, 1);
    EXPECT_TRUE(HasWord(a5, GridRow(0)[1]));
    EXPECT_TRUE(HasWord(a5, GridRow(rows - 2)[1]));
    const QString info = Poppler(QStringLiteral("pdfinfo"), {small});
    EXPECT_TRUE(info.contains(QStringLiteral("595 x 420 pts")))
        << info.toStdString(); // A5 landscape
}

TEST_F(ResultExport, LongListPrintsFortyRowsAPageWithPageNumbers)
{
    QTemporaryDir synth;
    QProcess tool;
    tool.start(QStringLiteral(RABINEKU_DATATOOL_PROGRAM),
               {QStringLiteral("synth"), synth.path(), QStringLiteral("--sites"),
                QStringLiteral("300"), QStringLiteral("--packages"), QStringLiteral("50")});
    ASSERT_TRUE(tool.waitForFinished(120000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    Start(synth.path());
    CalculateThroughThePanel(0);
    const int rows = Grid()->rowCount();
    ASSERT_GT(rows, 2 * kResultRowsPerPage);
    const int pages = (rows + kResultRowsPerPage - 1) / kResultRowsPerPage;
    EXPECT_EQ(ResultPageCount(rows), pages);

    const QString pdf = out.filePath(QStringLiteral("long.pdf"));
    ASSERT_TRUE(window->Results().SaveResultsTo(pdf));
    ASSERT_EQ(PdfPages(pdf), pages);
    for (int p = 1; p <= pages; ++p) {
        SCOPED_TRACE(p);
        const QSet<QString> words = PdfPageWords(pdf, p);
        // Every page has the head and its own rows, and only those.
        EXPECT_TRUE(HasWord(words, Q("計算方式：歩掛方式")));
        EXPECT_TRUE(HasWord(words, Q("名称")));
        const int first = (p - 1) * kResultRowsPerPage;
        const int last = std::min(rows, first + kResultRowsPerPage) - 1;
        for (int r = 0; r < rows; ++r)
            EXPECT_EQ(HasWord(words, GridRow(r)[1]), r >= first && r <= last) << "row " << r;
    }
    QStringList numbers;
    for (int p = 1; p <= pages; ++p)
        numbers.append(QStringLiteral("%1/%2").arg(p).arg(pages));
    EXPECT_EQ(PageNumberLines(pdf), numbers);
    EXPECT_TRUE(messages.messages.empty());
}

} // namespace

TEST_F(ResultExport, AnOpenedEstimateComesBackOnThePanelRecalculatedWithItsValuesAndMarks)
{
    Start();
    TConditionPanel &panel = window->Panel();
    CalculateThroughThePanel();
    panel.EditJobName()->setText(Q("県道改良"));
    // A typed fee, a road distance on another row and an adopted site other than row 1.
    TypeAndEnter(RowOf(Q(kThirdCheapest)), 9, QStringLiteral("1500"));
    const QString roadSite = GridRow(0)[1];
    window->Results().ApplyRoadDistance(RowOf(roadSite) + 1, 9.5);
    window->Results().SetAdoptedSite(GridRow(1)[1]);
    const QString adoptedSite = GridRow(1)[1];
    const CalcConditions savedConditions = panel.ShownConditions();
    messages.answers.clear();
    ASSERT_TRUE(window->SaveEstimate());
    EstimateStore *store = window->SavedEstimates();
    ASSERT_NE(store, nullptr);
    const qint64 id = store->List().value(0).id;
    const std::optional<EstimateRecord> record = store->Load(id);
    ASSERT_TRUE(record);

    // Other work since: another district, method and job site, no job name.
    panel.RadioButtonSP()->click();
    panel.ComboBoxArea()->setCurrentIndex(1);
    panel.EditX()->setText(QStringLiteral("-140000"));
    panel.EditY()->setText(QStringLiteral("20000"));
    panel.EditJobName()->clear();
    panel.ButtonCalc()->click();

    // Opened from the list: the panel as saved, the rows as saved, the values given to them
    // with their sources, the adopted site underlined; the same data: nothing marked.
    messages.messages.clear();
    window->PageControl()->setCurrentWidget(&window->Estimates());
    window->Estimates().SelectId(id);
    ASSERT_TRUE(window->Estimates().ButtonOpen()->isEnabled());
    window->Estimates().ButtonOpen()->click();
    EXPECT_EQ(panel.ShownConditions(), savedConditions);
    EXPECT_EQ(panel.EditJobName()->text(), Q("県道改良"));
    EXPECT_EQ(panel.EditX()->text(), QStringLiteral("-150000"));
    EXPECT_EQ(panel.EditY()->text(), QStringLiteral("30000"));
    EXPECT_EQ(window->Results().ShownTable().rows, SavedTable(*record).rows);
    EXPECT_TRUE(GridRow(RowOf(roadSite)).join(QString()).contains(Q("9.5")));
    EXPECT_EQ(window->Results().Row(RowOf(roadSite) + 1)->GetHaulDistanceSource(), ValueSource::Road);
    EXPECT_EQ(window->Results().Row(RowOf(Q(kThirdCheapest)) + 1)->GetDisposalFeeSource(), ValueSource::Typed);
    EXPECT_EQ(window->Results().AdoptedSite(), adoptedSite);
    EXPECT_TRUE(Grid()->model()->index(RowOf(adoptedSite), 1).data(Qt::FontRole).value<QFont>().underline());
    EXPECT_EQ(window->Results().Grid()->Model()->RowsDifferingFromSaved(), 0);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_TRUE(window->StatusLine()->currentMessage().contains(Q("保存時と価格の違う行はありません")))
        << window->StatusLine()->currentMessage().toStdString();
    EXPECT_EQ(record->shown, window->Results().Conditions());

    // An estimate saved under other prices (as under older data): the differing prices in
    // red with the saved value beside them, the row number red, the estimator told.
    EstimateRecord older = *record;
    const int priced = 2; // the third row as saved
    older.rows[priced].total += 100;
    older.rows[priced].haulCost += 100;
    older.shown.dataVersion = Q("2023年04月版");
    const int totalColumn = static_cast<int>(ResultColumn::Total);
    const int designedTotalWidth = Grid()->columnWidth(totalColumn);
    const int designedNameWidth = Grid()->columnWidth(static_cast<int>(ResultColumn::Name));
    int designedGridWidth = 0; // every column at its designed width: what the window shows whole
    for (int c = 0; c < Grid()->model()->columnCount(); ++c)
        designedGridWidth += Grid()->columnWidth(c);
    ASSERT_TRUE(store->Save(older));
    window->Estimates().Refresh();
    window->Estimates().SelectId(older.id);
    window->Estimates().ButtonOpen()->click();
    ResultTableModel *model = Grid()->Model();
    EXPECT_EQ(model->RowsDifferingFromSaved(), 1);
    const int row = RowOf(older.rows[priced].name);
    ASSERT_GE(row, 0);
    const QModelIndex total = model->index(row, static_cast<int>(ResultColumn::Total));
    EXPECT_EQ(total.data(Qt::DisplayRole).toString(),
              QStringLiteral("%1 (保存時 %2)").arg(record->rows[priced].total).arg(older.rows[priced].total));
    EXPECT_EQ(total.data(Qt::EditRole).toString(), QString::number(record->rows[priced].total));
    // The saved value shows whole beside the current one: the column grew for it.
    EXPECT_GE(Grid()->columnWidth(totalColumn),
              Grid()->fontMetrics().horizontalAdvance(total.data(Qt::DisplayRole).toString()));
    // ... and the site's name gave up that room: the columns take no more width than the
    // designed grid, so 合計 and 順位 stay in view, and no name is cut.
    int gridWidth = 0;
    for (int c = 0; c < Grid()->model()->columnCount(); ++c)
        gridWidth += Grid()->columnWidth(c);
    EXPECT_LE(gridWidth, designedGridWidth);
    for (const ResultColumn narrowed : {ResultColumn::Name, ResultColumn::Source}) {
        const int c = static_cast<int>(narrowed);
        for (int r = 0; r < model->rowCount(); ++r)
            EXPECT_GE(Grid()->columnWidth(c), Grid()->fontMetrics().horizontalAdvance(model->index(r, c).data().toString()));
    }
    EXPECT_EQ(total.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(model->index(row, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(model->index(row, static_cast<int>(ResultColumn::ConfirmedFee)).data(Qt::ForegroundRole).isValid());
    EXPECT_FALSE(model->index(row == 0 ? 1 : 0, 0).data(Qt::ForegroundRole).isValid());
    // What leaves the program is the current table, without the marks.
    EXPECT_EQ(window->Results().ShownTable().rows, SavedTable(*record).rows);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].icon, MessageIcon::Information);
    EXPECT_TRUE(messages.messages[0].text.contains(Q("データ 2023年04月版 → ")));
    EXPECT_TRUE(messages.messages[0].text.contains(Q("保存時と価格の違う行が 1 行あります")));
    // Saving it again is a new version of the job with the current prices.
    ASSERT_TRUE(window->SaveEstimate());
    EXPECT_EQ(store->Load(store->List().value(0).id)->rows, record->rows);
    // A new calculation compares with nothing.
    panel.ButtonCalc()->click();
    EXPECT_EQ(model->RowsDifferingFromSaved(), 0);
    EXPECT_EQ(Grid()->columnWidth(totalColumn), designedTotalWidth); // its width back
    EXPECT_EQ(Grid()->columnWidth(static_cast<int>(ResultColumn::Name)), designedNameWidth);
    EXPECT_EQ(Grid()->columnWidth(static_cast<int>(ResultColumn::Source)), TResultsTab::kColumnWidths[static_cast<int>(ResultColumn::Source)]);

    // A saved choice the current lists do not hold: not priced as another cost item.
    EstimateRecord foreign = *record;
    foreign.shown.costItem = Q("廃止された費目");
    ASSERT_TRUE(store->Save(foreign));
    const QStringList before = GridRow(0);
    // The panel as the estimator left it, on another district and job: kept as it was.
    panel.EditJobName()->setText(Q("別の工事"));
    panel.ComboBoxArea()->setCurrentIndex(panel.ComboBoxArea()->count() - 1);
    ASSERT_NE(panel.ComboBoxArea()->currentIndex(), foreign.conditions.district);
    const int districtBefore = panel.ComboBoxArea()->currentIndex();
    const QString xBefore = panel.EditX()->text();
    messages.messages.clear();
    EXPECT_FALSE(window->OpenEstimate(foreign));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(messages.messages[0].text.contains(Q("処分費目: 「廃止された費目」→")));
    EXPECT_EQ(GridRow(0), before);
    EXPECT_EQ(panel.EditJobName()->text(), Q("別の工事"));
    EXPECT_EQ(panel.ComboBoxArea()->currentIndex(), districtBefore);
    EXPECT_EQ(panel.EditX()->text(), xBefore);

    // Places the lists do not have (a damaged file): refused by name, every box keeps a
    // choice, and the next calculation runs on what the panel shows.
    for (const bool package : {false, true}) {
        SCOPED_TRACE(package ? "package" : "labour productivity");
        EstimateRecord damaged = *record;
        damaged.conditions.method = package ? kPackageMethod : kBugakariMethod;
        damaged.conditions.district = 99;
        damaged.conditions.costItem = 99;
        damaged.conditions.haulType = -5;
        damaged.debrisWorkIndex = 42;
        damaged.loadingIndex = -3;
        messages.messages.clear();
        EXPECT_FALSE(window->OpenEstimate(damaged));
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_TRUE(messages.messages[0].text.contains(Q("計算し直せません")));
        EXPECT_TRUE(messages.messages[0].text.contains(Q("地区: 「")));
        for (QComboBox *box : {panel.ComboBoxArea(), panel.ComboBoxSyobunHimoku(), panel.ComboBoxUnpanSyubetsu(),
                               panel.ComboBoxGaraHassei(), panel.ComboBoxTsumikomi()})
            EXPECT_GE(box->currentIndex(), 0) << box->objectName().toStdString();
        panel.ButtonCalc()->click();
        EXPECT_GT(window->Results().RowCount(), 0);
    }
}

TEST_F(ResultExport, WithoutTheBasePriceTheTotalsStayEmptyAndNoEstimateIsSaved)
{
    // The shipped runtime folder with an empty base-price table.
    QTemporaryDir from;
    const QString shipped = QStringLiteral(RABINEKU_RUNTIME_DIR);
    for (const char *sub : {"dat", "status", "chk_verup", "EncodeResult"}) {
        QDirIterator it(shipped + QLatin1Char('/') + QLatin1String(sub), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QString target = from.path() + QLatin1Char('/') + QDir(shipped).relativeFilePath(it.filePath());
            QDir().mkpath(QFileInfo(target).path());
            ASSERT_TRUE(QFile::copy(it.filePath(), target)) << target.toStdString();
        }
    }
    const QString dat = from.path() + QStringLiteral("/dat/");
    WriteEncodedTable(dat + FindDataFile(QStringLiteral("ER01"), dat), {});
    QFile::remove(dat + QStringLiteral(".rabineku.lock"));
    Start(from.path());
    CalculateThroughThePanel();
    const CDisplayCalcResultList *list = window->Results().ResultList();
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->Count(), 0);
    for (int i = 0; i < list->Count(); ++i)
        EXPECT_EQ(list->Row(i)->GetTotal(), 0) << i;
    bool said = false;
    for (const auto &m : messages.messages)
        said = said || m.text.contains(Q("価格が不完全です"));
    EXPECT_TRUE(said);
    window->Panel().EditJobName()->setText(Q("県道改良"));
    messages.messages.clear();
    EXPECT_FALSE(window->SaveEstimate());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(messages.messages[0].text.contains(Q("見積を保存できません"))) << messages.messages[0].text.toStdString();
    EstimateStore *store = window->SavedEstimates();
    EXPECT_TRUE(!store || store->List().isEmpty());
}
