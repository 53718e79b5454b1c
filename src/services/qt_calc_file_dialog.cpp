#include "services/qt_calc_file_dialog.h"

#include <QApplication>
#include <QFileDialog>

namespace partcalc {

std::optional<CalcFileChoice> QtCalcFileDialog::Show(const CalcFileDialogSettings& settings) {
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setObjectName("CMDialog1");
    // The desktop's own dialog where the platform has one, and Qt's elsewhere;
    // either asks before a Save replaces an existing file. An opened name need
    // not exist: Open says so itself, naming the file.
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
