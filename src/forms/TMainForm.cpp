#include "forms/TMainForm.h"

#include "calc/COutputDataManager.h"
#include "calc/ConditionModel.h"
#include "calc/RowSources.h"
#include "calc/StartupLoader.h"
#include "datastore/CWemrixVersionIniManager.h"
#include "forms/ComboChoiceTarget.h"
#include "forms/HintTimingStyle.h"
#include "forms/TPageControl.h"
#include "forms/TWaitStartForm.h"
#include "forms/browser/RoadDistances.h"
#include "platform/AppFolder.h"
#include "platform/ErrorBoundary.h"
#include "platform/MessageService.h"
#include "platform/SingleInstance.h"
#include "web/BrowserControl.h"
#include "web/CWebDataDef.h"
#include "web/WebDataDefNames.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    CreateControls();
    SelectedRow = -1;
    // The choice lists read their files from the data folder at once; they do not depend on
    // the decoding of the tables.
    haulTypeTarget_ = std::make_unique<ComboChoiceTarget>(ComboBoxUnpanSyubetsu);
    debrisTarget_ = std::make_unique<ComboChoiceTarget>(ComboBoxGaraHassei);
    loadingTarget_ = std::make_unique<ComboChoiceTarget>(ComboBoxTsumikomi);
    himokuRowSource_ = std::make_unique<CHimokuRowSource>();
    spHimokuRowSource_ = std::make_unique<CSPHimokuRowSource>();
    syubetsuComboBox_ = std::make_unique<CSyubetsuComboBox>(*haulTypeTarget_);
    spSyubetsuComboBox_ = std::make_unique<CSPSyubetsuComboBox>(*haulTypeTarget_);
    spGaraHasseiComboBox_ = std::make_unique<CSPGaraHasseiComboBox>(*debrisTarget_);
    spTsumikomiComboBox_ = std::make_unique<CSPTsumikomiComboBox>(*loadingTarget_);
    conditions_ = std::make_unique<CCalcConditionData>();

    // Hints appear at once and stay up a minute.
    if (!qobject_cast<HintTimingStyle *>(QApplication::style()))
        QApplication::setStyle(new HintTimingStyle(QApplication::style()->name()));
    for (QComboBox *box : {ComboBoxArea, ComboBoxSyobunHimoku, ComboBoxUnpanSyubetsu, ComboBoxGaraHassei,
                           ComboBoxTsumikomi, ComboBoxSekisai, ComboBoxJinkai})
        box->setToolTipDuration(60000);

    for (QPushButton *button : {ButtonCloseMainTab, ButtonCloseCalcResultTab, ButtonCloseGoogleMapTab})
        connect(button, &QPushButton::clicked, this, &QWidget::close);
    ConnectConditionPanel();
    ConnectResultsTab();
    connect(ButtonNyusatsu, &QPushButton::clicked, this, [this] { ButtonNyusatsuInfoClick(); });
    CreateBrowsers();
    // A missing web definition file ends the program here with its start-up error.
    WebDataDef = GetWebDataDef(WebDataDefPath());
    InstallRoadDistances(*this);
}

TMainForm::BrowserFactory &TMainForm::MakeBrowser()
{
    static BrowserFactory factory;
    return factory;
}

QString TMainForm::ResolveWebAddress(const QString &value)
{
    if (value.isEmpty() || value.contains(QLatin1String("://"))
        || value.startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive)
        || value.startsWith(QLatin1String("about:"), Qt::CaseInsensitive))
        return value;
    return QUrl::fromLocalFile(AppFolder() + value).toString();
}

void TMainForm::CreateBrowsers()
{
    if (!MakeBrowser())
        return;
    BrowserNyusatsuInfo = MakeBrowser()(PanelBrowser, BrowserNyusatsuInfoWidget);
    BrowserGoogleMaps = MakeBrowser()(PanelRouteBrowser, BrowserGoogleMapsWidget);
    if (BrowserNyusatsuInfoWidget)
        PanelBrowser->layout()->addWidget(BrowserNyusatsuInfoWidget);
    if (BrowserGoogleMapsWidget)
        PanelRouteBrowser->layout()->addWidget(BrowserGoogleMapsWidget);
}

void TMainForm::PageControlChanging()
{
    BrowserPopup.reset();
}

void TMainForm::ButtonNyusatsuInfoClick()
{
    if (BrowserNyusatsuInfo && WebDataDef)
        BrowserNyusatsuInfo->Navigate(ResolveWebAddress(WebDataDef->ReadValue(WebDef::SectionURL, WebDef::KeyHome)));
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == EditX || watched == EditY)
            return CoordinateKeyFilter(static_cast<QLineEdit *>(watched), key);
        if (watched == EditGetLowest)
            return EditGetLowestKeyPress(key);
        auto *widget = qobject_cast<QWidget *>(watched);
        if (StringGrid && widget && (widget == StringGrid || StringGrid->isAncestorOf(widget)))
            return StringGridKeyPress(key);
    }
    return QMainWindow::eventFilter(watched, event);
}

TMainForm::~TMainForm()
{
    BrowserPopup.reset();
    // Reverse order of creation: driver with all tables and results, conditions, the
    // choice-list holders; the controls go with the window.
    outputData_.reset();
    conditions_.reset();
    spTsumikomiComboBox_.reset();
    spGaraHasseiComboBox_.reset();
    spSyubetsuComboBox_.reset();
    syubetsuComboBox_.reset();
    spHimokuRowSource_.reset();
    himokuRowSource_.reset();
}

void TMainForm::FormCreate()
{
    TWaitStartForm notice;
    notice.show();
    QCoreApplication::processEvents();
    {
        const CWemrixVersionIniManager version;
        LabelVerJa->setText(version.JapaneseVersionLabel());
        LabelVerEn->setText(version.EnglishVersionLabel());
        LabelExplain->setText(version.VersionNotice());
    }
    // The outside update checker is only started, never waited for.
    OpenThroughShell(AppFolder() + QStringLiteral("chk_verup/chk_verup.exe"));
    RunAtEventBoundary([this] { LoadData(); });
    FitToScreen();
}

void TMainForm::LoadData()
{
    ReferenceData loaded;
    try {
        LoadReferenceData(loaded);
    } catch (...) {
        // Whatever loaded before the error stays: the window opens as far as it got.
        outputData_ = std::move(loaded.driver);
        throw;
    }
    outputData_ = std::move(loaded.driver);
    {
        const QSignalBlocker block(ComboBoxArea);
        ComboBoxArea->clear();
        ComboBoxArea->addItems(loaded.districts);
        ComboBoxArea->setCurrentIndex(loaded.initialDistrict < ComboBoxArea->count() ? loaded.initialDistrict : -1);
    }
    SetUpGrid();
    {
        const QSignalBlocker block(ComboBoxSyobunHimoku);
        ComboBoxSyobunHimoku->clear();
        ComboBoxSyobunHimoku->addItems(spHimokuRowSource_->Items());
        ComboBoxSyobunHimoku->setCurrentIndex(ComboBoxSyobunHimoku->count() > 0 ? 0 : -1);
    }
    LastCostItemIndex = 0;
    ComboBoxJinkai->clear();
    ComboBoxJinkai->addItem(ReadRefuseTypeItem(QDir::currentPath()));
    ComboBoxJinkai->setCurrentIndex(0);
    ComboBoxSekisai->clear();
    ComboBoxSekisai->addItem(LoadClassItem());
    ComboBoxSekisai->setCurrentIndex(0);
    RadioButtonSP->click();
    RadioButtonDIDFalse->setChecked(true);
    RadioButtonDTCarry->setChecked(true);
    BitBtnGetLowest->setText(QStringLiteral("の道のり距離を取得し、\n最安値を計算"));
    ButtonCalc->setEnabled(false);
    LabelAttention->setText(QStringLiteral("[座標取得]ボタンは、MieClickMapsの地図が\n完全に表示されてからクリックしてください。"));
    PageControl->setCurrentWidget(TabMain);
    ButtonNyusatsuInfoClick();
}

void TMainForm::SetUpGrid()
{
    StringGrid->horizontalHeader()->setFixedHeight(45);
    for (int c = 0; c < 15; ++c)
        StringGrid->setColumnWidth(c, kColumnWidths[c]);
}

void TMainForm::FitToScreen()
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect full = screen->geometry();
    const int taskbar = full.height() - screen->availableGeometry().height();
    const QRect frame = frameGeometry();
    FitToScreen(full.size(), taskbar, frame.width(), frame.height());
}

void TMainForm::FitToScreen(QSize screen, int taskbarHeight, int outerWidth, int outerHeight)
{
    if (screen.width() < kOuterWidth && outerWidth > 0 && outerWidth < kOuterWidth) {
        // The browser panel gives up the missing width; the grid's columns shrink in
        // proportion, each truncated to whole pixels.
        const double r = static_cast<double>(kOuterWidth) / outerWidth;
        browserWidthLoss_ = kOuterWidth - outerWidth;
        for (int c = 0; c < StringGrid->columnCount(); ++c)
            StringGrid->setColumnWidth(c, static_cast<int>(StringGrid->columnWidth(c) / r));
    }
    if (screen.height() < kOuterHeight) {
        const int frameExtra = outerHeight - height();
        if (screen.height() < taskbarHeight + kOuterHeight) {
            outerHeight = screen.height() - taskbarHeight / 2;
            resize(width(), outerHeight - frameExtra);
        }
        if (outerHeight > 0) {
            const int panel = static_cast<int>(PanelCalcResult->height() / (static_cast<double>(kOuterHeight) / outerHeight));
            PanelCalcResult->setFixedHeight(panel);
            PanelGoogleMap->setFixedHeight(panel);
        }
    }
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    if (AskYesNo(QStringLiteral("ラビネク終了"), QStringLiteral("ラビネクを終了しますか？")))
        event->accept();
    else
        event->ignore();
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    FormShow();
}

void TMainForm::FormShow()
{
    raise();
    activateWindow();
}

void TMainForm::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TMainForm::FormActivate()
{
    if (activated_)
        return;
    activated_ = true;
    // The route page is loaded once, on the first activation, for the road distances.
    PageControl->setCurrentWidget(TabGoogleMap);
    if (BrowserGoogleMaps && WebDataDef)
        BrowserGoogleMaps->Navigate(ResolveWebAddress(WebDataDef->ReadValue(WebDef::SectionURL, WebDef::KeyGoogleMaps)));
    PageControl->setCurrentWidget(TabMain);
    RoutePageLoaded = true;
}
