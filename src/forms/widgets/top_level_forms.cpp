#include "forms/widgets/top_level_forms.h"

#include <QApplication>
#include <QWidget>

namespace partcalc {

std::vector<LoadedForm> TopLevelForms::LoadedForms() const {
    std::vector<LoadedForm> forms;
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        const QString name = widget->objectName();
        // Menus, tooltips and message boxes are not forms of the module.
        if (name.isEmpty() || widget->windowType() == Qt::Popup ||
            widget->windowType() == Qt::ToolTip) {
            continue;
        }
        forms.push_back({name.toStdString(), static_cast<std::uint32_t>(forms.size() + 1)});
    }
    return forms;
}

} // namespace partcalc
