#pragma once

#include "estimate/ConditionModel.h"

#include <QDate>
#include <QList>
#include <QString>

// The conditions a results table was calculated under, in the words of the condition panel,
// for the head of a saved or printed table: an estimate's evidence names where the job site
// is, what is disposed of and how it is hauled, and on which data.
struct ResultConditions {
    QString jobName;             // 工事名 as typed (up to kJobNameLength characters); may be empty
    QString method;              // 施工パッケージ方式 or 歩掛方式
    QString district;            // as listed on the panel
    QString x, y;                // job site, plane rectangular zone VI, metres (general float text)
    QString latitude, longitude; // the same point, decimal degrees (general float text)
    QString costItem, haulType;
    // The package haul type's further choices and the DID choice, each as label and choice.
    QList<std::pair<QString, QString>> furtherChoices;
    QString dataVersion; // the data version label, e.g. 2024年04月版

    bool operator==(const ResultConditions &) const = default;
};

// Longest job name (工事名) the condition panel takes, in characters.
constexpr int kJobNameLength = 100;

// The conditions as the calculation button gave them, with the texts the panel showed.
ResultConditions DescribeConditions(const CalcConditions &conditions, const QString &district,
                                    const QString &costItem, double x, double y,
                                    const QString &dataVersion);

// The head lines of a saved or printed table, label and value: the job name when there is
// one, then the date of making and the conditions.
QList<std::pair<QString, QString>> ConditionLines(const ResultConditions &conditions, QDate made);

// A file name for the table proposed from its job name (else "計算結果"), the date, district
// and cost item, with suffix ("csv", "pdf"); characters a file name may not hold become "_".
QString ProposedResultFileName(const ResultConditions &conditions, QDate made,
                               const QString &suffix);

// The title of a printed table: "計算結果", followed by the job name when there is one.
QString ResultTitle(const ResultConditions &conditions);
