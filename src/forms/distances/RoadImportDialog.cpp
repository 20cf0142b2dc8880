/*
 * Runs a road data import on a worker thread while a dialog shows its progress. The worker changes
 * no widget itself: progress and result are queued to the dialog's thread, where ShowProgress and
 * Finish update the controls. running_ decides whether the button and reject cancel or close, and
 * cancel_ carries the request to the worker.
 */
#include "forms/distances/RoadImportDialog.h"

#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kSteps = 1000; // of the bar
} // namespace

QString DefaultRoadDataName(const QString &sourcePath)
{
    QString name = QFileInfo(sourcePath).fileName();
    // The first match ends the loop, so the double suffixes come first: "area.osm.pbf" becomes
    // "area", where ".pbf" first would leave "area.osm".
    for (const char *suffix : {".osm.pbf", ".osm.bz2", ".pbf", ".osm"}) {
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive)) {
            name.chop(static_cast<qsizetype>(qstrlen(suffix)));
            break;
        }
    }
    return name;
}

RoadImportDialog::RoadImportDialog(const QString &sourcePath, const QString &name, QWidget *parent,
                                   const QString &roadsFolder)
    : QDialog(parent), source_(sourcePath), name_(name), roadsFolder_(roadsFolder)
{
    setWindowTitle(QStringLiteral("道路データの取り込み"));
    auto *layout = new QVBoxLayout(this);
    auto *file = new QLabel(QStringLiteral("%1 を道路データ「%2」として取り込みます。").arg(QFileInfo(sourcePath).fileName(), name), this);
    stage_ = new QLabel(this);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, kSteps);
    button_ = new QPushButton(QStringLiteral("中止"), this);
    layout->addWidget(file);
    layout->addWidget(stage_);
    layout->addWidget(bar_);
    layout->addWidget(button_, 0, Qt::AlignRight);
    connect(button_, &QPushButton::clicked, this, [this] {
        if (running_)
            reject(); // cancels
        else
            accept();
    });
    resize(420, sizeHint().height());
}

RoadImportDialog::~RoadImportDialog()
{
    // Set before the join, or closing would wait for the whole import. The join is needed because
    // the worker uses this object's members, and destroying a joinable std::thread terminates the
    // program.
    cancel_ = true;
    Join();
}

void RoadImportDialog::Start()
{
    // Assigning to a thread that is still joinable would also terminate the program.
    if (running_ || worker_.joinable())
        return;
    running_ = true;
    QPointer<RoadImportDialog> self(this);
    worker_ = std::thread([this, self] {
        RoadImportHooks hooks;
        hooks.progress = [self](const QString &stage, double share) {
            QMetaObject::invokeMethod(
                self, [self, stage, share] { if (self) self->ShowProgress(stage, share); }, Qt::QueuedConnection);
        };
        hooks.cancelRequested = [this] { return cancel_.load(); };
        const RoadImportResult result = ImportRoadData(source_, name_, hooks, roadsFolder_);
        QMetaObject::invokeMethod(
            self, [self, result] { if (self) self->Finish(result); }, Qt::QueuedConnection);
    });
}

void RoadImportDialog::ShowProgress(const QString &stage, double share)
{
    // Late progress must not overwrite the closing text.
    if (!running_)
        return;
    stage_->setText(stage);
    // A share of 0.25 sets the bar to 250 of 1000.
    bar_->setValue(static_cast<int>(share * kSteps));
}

void RoadImportDialog::Finish(const RoadImportResult &result)
{
    // Posting the result was the worker's last step, so this wait is short.
    Join();
    running_ = false;
    result_ = result;
    if (result.ok) {
        bar_->setValue(kSteps);
        stage_->setText(QStringLiteral("道路データ「%1」を取り込みました。").arg(name_));
    } else {
        stage_->setText(result.message + QStringLiteral("\n（それまでの道路データはそのままです）"));
    }
    stage_->setWordWrap(true);
    button_->setText(QStringLiteral("閉じる"));
    // reject disables the button while a cancel is pending.
    button_->setEnabled(true);
    emit ImportFinished(result.ok);
}

// Escape and the window's close box also arrive here, so they cancel a running import and leave
// the dialog open until Finish.
void RoadImportDialog::reject()
{
    if (running_) {
        // The import ends at its next look at the flag; Finish then reports it cancelled.
        cancel_ = true;
        button_->setEnabled(false);
        stage_->setText(QStringLiteral("中止しています…"));
        return;
    }
    QDialog::reject();
}

void RoadImportDialog::Join()
{
    // False before Start and after an earlier join, so Finish and the destructor can both call
    // this.
    if (worker_.joinable())
        worker_.join();
}
