#include "services/qt_calc_file_dialog.h"

#include <QApplication>
#include <QFileDialog>

namespace partcalc {

std::optional<CalcFileChoice> QtCalcFileDialog::Show(const CalcFileDialogSettings& settings) {
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setObjectName("CMDialog1");
    // The same dialog on every desktop, so what it reports is the same too.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Saving over a calculation file asks nothing; an opened name need not exist.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(settings.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setNameFilter(QString::fromStdString(settings.filter));
    dialog.setDefaultSuffix(QString::fromStdString(settings.defaultExtension));
    if (!settings.initialDirectory.empty()) {
        dialog.setDirectory(QString::fromStdString(settings.initialDirectory));
    }
    dialog.selectFile(QString::fromStdString(settings.fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return CalcFileChoice{dialog.selectedFiles().front().toStdString(),
                          dialog.directory().absolutePath().toStdString()};
}

} // namespace partcalc
