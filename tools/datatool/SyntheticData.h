#pragma once

#include <QString>

// A complete synthetic runtime folder of any size for benchmarks: dat/ with the nine encoded
// tables and the plain INI files, status/WebDataDef.ini, chk_verup/version.ini and
// EncodeResult/SPJinkai_RowSource.ini, in the real file formats. The choice lists are those
// of the shipped data, and every combination they offer has its package, so a calculation
// under any conditions prices its rows. Deterministic: the same sizes give the same bytes.
struct SyntheticSize {
    int sites = 82;    // disposal sites, spread over the shipped data's area (zone VI)
    int packages = 44; // package blocks; those beyond the 44 of the choice lists are fillers
                       // placed first, so that a search passes them all
};

// Writes the folder (created if missing; existing files of the same names are replaced).
// Returns an empty text on success, else the error naming the file.
QString WriteSyntheticRuntime(const QString &folder, const SyntheticSize &size);
