#pragma once

#include "estimate/ChoiceTarget.h"

#include <QString>
#include <QStringList>

#include <vector>

// The item lists behind the condition panel's choice lists. Each is read once from a plain
// INI file in the data folder; a missing file or section gives an empty list.
//
// Two reading styles: "lines" gives every line of the section as stored (key=value lines
// whole), "values" gives the value of every key in key order.
enum class RowSourceStyle { Lines,
                            Values };

QStringList ReadRowSource(const QString &fileName, const QString &section, RowSourceStyle style);

// One list: the cost items of a method.
class CRowSourceList {
public:
    CRowSourceList(const QString &fileName, const QString &section, RowSourceStyle style);
    const QStringList &Items() const { return items_; }
    // Clears target and appends every item in order (the first is selected).
    void FillItems(ChoiceTarget &target) const { target.SetItems(items_); }

private:
    QStringList items_;
};

// Several lists of which one at a time fills a target.
class CRowSourceSwitch {
public:
    CRowSourceSwitch(const QString &fileName, const QStringList &sections, RowSourceStyle style,
                     ChoiceTarget &target);
    // For a list index in range, fills the target with that list; otherwise does nothing.
    void SelectList(int index);
    const QStringList &List(int index) const;
    int ListCount() const { return static_cast<int>(lists_.size()); }

private:
    std::vector<QStringList> lists_;
    ChoiceTarget &target_;
};

// Labour-productivity cost items.
class CHimokuRowSource : public CRowSourceList {
public:
    CHimokuRowSource();
};

// Construction-package cost items.
class CSPHimokuRowSource : public CRowSourceList {
public:
    CSPHimokuRowSource();
};

// Labour-productivity haul types by cost item (0-2).
class CSyubetsuComboBox : public CRowSourceSwitch {
public:
    explicit CSyubetsuComboBox(ChoiceTarget &target);
};

// Construction-package haul types by cost item (0-2).
class CSPSyubetsuComboBox : public CRowSourceSwitch {
public:
    explicit CSPSyubetsuComboBox(ChoiceTarget &target);
};

// Debris-producing work by cost item (0-2).
class CSPGaraHasseiComboBox : public CRowSourceSwitch {
public:
    explicit CSPGaraHasseiComboBox(ChoiceTarget &target);
};

// Loading methods by cost item and debris work.
class CSPTsumikomiComboBox : public CRowSourceSwitch {
public:
    explicit CSPTsumikomiComboBox(ChoiceTarget &target);
    // Cost items 0 and 1 take lists 0/1 by debris work 0/1, cost item 2 lists 2/3; every
    // other pair does nothing.
    void SelectList(int costItem, int debrisWork);
    // The list index for a pair, or -1.
    static int ListIndex(int costItem, int debrisWork);
};
