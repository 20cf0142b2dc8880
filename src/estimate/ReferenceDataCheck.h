#pragma once

#include <QStringList>

class COutputDataManager;

// The start-up check of what the tables require of one another, run after loading while the
// decoded tables are still there. Each problem is reported (LoadReport) naming the file:
// a missing or short cost-item list ("SyobunjoKikakuSource.ini"), a cost item without any
// site in the site table, sites without coordinates, a district list without a district, an
// area-price table whose count differs from the district list or with a price that is not a
// number, a truck-price table without a number for each of the three truck classes. The
// loaders report what one table alone shows (a haul table without bands, a package table
// without a usable package, a last line cut short). A table that is missing altogether was reported by its loader already.
void ReportReferenceDataProblems(COutputDataManager &driver, const QStringList &districts);

// Prices are incomplete when a price table that the method of the last conditions needs did
// not load (COutputDataManager::MissingPriceReason): every haul cost and total is then left
// empty. The text says so and why; empty when the prices are complete.
QString IncompletePricesText(const COutputDataManager &driver);

// The refusal to save an estimate priced while the prices are incomplete, the same in the
// window and in the command-line tool; empty when the estimate may be saved.
QString EstimateSaveRefusal(const COutputDataManager &driver);
