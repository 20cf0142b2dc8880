#pragma once

#include "forms/widgets/BrowserFactory.h"

#include <QString>
#include <QVariantMap>
#include <QWidget>

class BrowserControl;
class QPushButton;
class CDisplayCalcResultList;
class COutputDataManager;

// The map tab "地図": the job site, its 60 km reach and every listed disposal site on the
// survey authority's tiles, in an embedded browser showing the page of the program's data
// folder (resultmap.html, on the Leaflet in leaflet/: a copy in a build, a link to the
// system's library in an installation). The program feeds the page by scripts;
// the page reports a click on a site by a navigation that is cancelled here. The page is not
// allowed to go anywhere else.
class MapTab : public QWidget {
    Q_OBJECT
public:
    // makeBrowser makes the tab's browser when the page is first loaded.
    explicit MapTab(BrowserFactory makeBrowser, QWidget *parent = nullptr);
    ~MapTab() override;

    // The file name of the page, in the program's data folder.
    static const QLatin1String kPageFile;
    // The page's address: the file in the program's data folder.
    static QString PageAddress();

    // Loads the page, in a browser made by its factory, when the tab is
    // first shown (at once when it is shown now); the tiles' address and credit come from the
    // web definitions. Sites and a centred row given before wait for the page.
    void Load();
    // The sites of list (the grid's rows, in their order) around the driver's job site, with
    // selectedRow marked. list nullptr: no rows.
    void ShowSites(const COutputDataManager &driver, CDisplayCalcResultList *list, int selectedRow);
    // Centres the map on the site of grid row (1-based).
    void CentreOnRow(int row);

    BrowserControl *Browser() const { return browser_; }
    QPushButton *ButtonCloseMapTab() const { return buttonCloseMapTab_; }
    // The page has loaded and takes scripts.
    bool PageReady() const { return pageReady_; }

signals:
    // The user clicked the site of grid row (1-based) on the map.
    void RowClicked(int row);
    // "プログラムの終了", in the same place as on the other tabs.
    void CloseRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void OnBeforeNavigate(const QString &url, bool &cancel);
    void OnNavigateComplete(const QString &url);
    // Makes the browser if there is none and loads the page.
    void LoadPage();
    // Calls RabinekuMap.<function> with the arguments, each passed as a JSON literal.
    void Call(const char *function, const QVariantList &arguments);
    void SendTiles();

    BrowserFactory makeBrowser_;
    QPushButton *buttonCloseMapTab_ = nullptr;
    BrowserControl *browser_ = nullptr;
    QString page_; // the address loaded
    bool pageReady_ = false;
    bool loadWanted_ = false; // Load was asked for: the page loads at the first showing
    QVariantMap shown_;       // the last sites given, sent again when the page (re)loads
    int centredRow_ = 0;      // the last row centred on, 0 none
};
