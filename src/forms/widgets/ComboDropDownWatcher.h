#pragma once

#include <QObject>

#include <functional>

class QComboBox;

// Tells when the drop-down list of a combo box appears: the box has placed and sized its
// list, which is not drawn yet, so the callback may still change its width.
class ComboDropDownWatcher : public QObject {
public:
    using Callback = std::function<void(QComboBox *)>;
    // Watches box (and is owned by it) for as long as the box lives.
    ComboDropDownWatcher(QComboBox *box, Callback onDropDown);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *box_;
    Callback onDropDown_;
};
