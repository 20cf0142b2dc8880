#pragma once

#include <QStringList>

class COutputDataManager;

// The start-up check of what the tables require of one another, run after loading while the
// decoded tables are still there. Each problem is reported (LoadReport) naming the file:
// a missing or short cost-item list ("SyobunjoKikakuSource.ini"), a cost item without any
// site in the site table, sites without coordinates, an area-price table whose count differs
// from the district list, a truck-price table without a number for each of the three truck
// classes. A table that is missing altogether was reported by its loader already.
void ReportReferenceDataProblems(COutputDataManager &driver, const QStringList &districts);
