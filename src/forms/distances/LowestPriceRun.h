#pragma once

#include <QObject>

#include <memory>

class QWidget;

class RoutePageController;
class TResultsTab;
class TWaitCalcDialogForm;

// "最安値を計算" (BitBtnGetLowest): replaces, for the top N sites by amount, the straight-line
// distance by the road distance, site after site through the route page, until the top N rows
// all carry one; then tells the seconds it took, and which top rows are left without a road
// distance. The window is disabled and a wait dialog shown while it runs; its "中止" stops
// the run after the site being worked on; three failed sites in a row end it early; closing
// the program ends it at once, without a word. The window is enabled again and the dialog
// closed on every way out, an error included. Clicks that come while a run is being set up or
// going are dropped.
class LowestPriceRun : public QObject {
    Q_OBJECT
public:
    // window: what is disabled while the run works, and where its dialog is centred.
    LowestPriceRun(TResultsTab &results, RoutePageController &routePage, QWidget &window,
                   QObject *parent = nullptr);

    void BitBtnGetLowestClick();

    // The dialog of the run in progress; nullptr between runs. Tests look at it mid-run.
    TWaitCalcDialogForm *Dialog() const { return dialog_.get(); }

signals:
    // There are no results to work on: back to the conditions.
    void MainTabShowRequested();
    // The run ended: its results are to be shown.
    void ResultsShowRequested();

private:
    TResultsTab &results_;
    RoutePageController &routePage_;
    QWidget &window_;
    std::unique_ptr<TWaitCalcDialogForm> dialog_;
    bool busy_ = false; // a run is being set up or going
};
