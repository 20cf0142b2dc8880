#pragma once

#include "estimate/ChoiceTarget.h"

#include <QComboBox>
#include <QSignalBlocker>

// Binds a choice-list holder to a combo box. Filling the box is a programmatic change and
// runs none of the user-choice handlers (they listen to QComboBox::activated).
class ComboChoiceTarget : public ChoiceTarget {
public:
    explicit ComboChoiceTarget(QComboBox *box)
        : box_(box) {}
    void SetItems(const QStringList &items) override
    {
        const QSignalBlocker block(box_);
        box_->clear();
        box_->addItems(items);
        box_->setCurrentIndex(items.isEmpty() ? -1 : 0);
    }

private:
    QComboBox *box_;
};
