#pragma once

#include <QStringList>

// Where a choice-list holder puts its items: a combo box in the main window, a plain list in
// the command-line tool and in tests.
class ChoiceTarget {
public:
    virtual ~ChoiceTarget() = default;
    // Replaces the items and selects the first one (no selection when items is empty).
    virtual void SetItems(const QStringList &items) = 0;
};

// A ChoiceTarget that only remembers: the items and the selected index (-1 for none).
class PlainChoiceList : public ChoiceTarget {
public:
    void SetItems(const QStringList &newItems) override
    {
        items = newItems;
        selected = items.isEmpty() ? -1 : 0;
    }

    QStringList items;
    int selected = -1;
};
