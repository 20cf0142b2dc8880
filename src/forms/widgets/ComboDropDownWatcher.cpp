#include "forms/widgets/ComboDropDownWatcher.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>

ComboDropDownWatcher::ComboDropDownWatcher(QComboBox *box, Callback onDropDown)
    : QObject(box), box_(box), onDropDown_(std::move(onDropDown))
{
    // The list lives in a window of its own, made with the view and kept while the box
    // lives; it is shown each time the list drops down, after its geometry is set.
    box_->view()->window()->installEventFilter(this);
}

bool ComboDropDownWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched == box_->view()->window() && onDropDown_)
        onDropDown_(box_);
    return QObject::eventFilter(watched, event);
}
