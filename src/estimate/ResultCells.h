#pragma once

#include <QStringList>

class CDisplayCalcResultData;

// The texts the results table shows for one result row, in column order: running row number,
// name, straight-line / haul / confirmed distance (general float text), direction, disposal
// fee, unit, source, manual fee, confirmed fee, haul cost (plain integers), total and rank
// (empty when 0), change-distance text.
QStringList ResultCells(const CDisplayCalcResultData &row, int rowNumber);

// Column headers of the results table ("\r\n" is a line break).
const QStringList &ResultHeaders();
