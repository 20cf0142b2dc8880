#pragma once

#include "roads/RoadImport.h"

#include <QDialog>

#include <atomic>
#include <thread>

class QLabel;
class QProgressBar;
class QPushButton;

// "道路データの取り込み": imports an OSM extract as road data on a worker thread, showing the
// stage and the share done; "中止" cancels it (the previous road data stays as it was), and
// closing the dialog cancels it too. When the import ends the dialog says how it went and the
// button closes it.
class RoadImportDialog : public QDialog {
    Q_OBJECT
public:
    RoadImportDialog(const QString &sourcePath, const QString &name, QWidget *parent = nullptr,
                     const QString &roadsFolder = RoadsFolder());
    ~RoadImportDialog() override;

    // Starts the import (once).
    void Start();
    bool Running() const { return running_; }
    const RoadImportResult &Result() const { return result_; }

    QProgressBar *ProgressBar() const { return bar_; }
    QLabel *StageLabel() const { return stage_; }
    QPushButton *Button() const { return button_; }

signals:
    void ImportFinished(bool ok);

protected:
    void reject() override;

private:
    void ShowProgress(const QString &stage, double share);
    void Finish(const RoadImportResult &result);
    void Join();

    QString source_, name_, roadsFolder_;
    QLabel *stage_ = nullptr;
    QProgressBar *bar_ = nullptr;
    QPushButton *button_ = nullptr;
    std::atomic<bool> cancel_{false};
    bool running_ = false;
    std::thread worker_;
    RoadImportResult result_;
};

// The name road data of a file gets by default: its file name without the OSM suffixes.
QString DefaultRoadDataName(const QString &sourcePath);
