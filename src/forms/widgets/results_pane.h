#pragma once

#include "forms/model/sheet_results.h"
#include "session/message_table.h"

#include <QColor>
#include <QGroupBox>
#include <QString>

class QAction;
class QLabel;
class QTreeWidget;

namespace partcalc {

// The results pane: every computed value of the current sheet with its
// description, value and unit, what the proofs say about the entries, and
// the status line of Check. It shows what it is given and keeps no rule.
class ResultsPane final : public QGroupBox {
    Q_OBJECT
public:
    explicit ResultsPane(QWidget* parent = nullptr);

    void ShowResults(const SheetResults& results, const MessageTable& messages);
    // An empty text clears the status line.
    void ShowStatus(const QString& text);

    QTreeWidget* Values() const { return values_; }
    // The selected rows, or every row when none is selected, as text a
    // spreadsheet takes: description, value and unit, tab-separated, a line
    // each.
    QString RowsText(bool selectedOnly) const;
    QLabel* Proofs() const { return proofs_; }
    QLabel* Status() const { return status_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowValues(const SheetResults& results);
    // A long value is cut at the end, never the descriptions pushed away.
    void FitValueColumn();
    void CopyToClipboard(bool selectedOnly) const;
    void ShowProofs(const SheetResults& results, const MessageTable& messages);

    QTreeWidget* values_ = nullptr;
    QLabel* proofs_ = nullptr;
    QLabel* status_ = nullptr;
    QAction* copyRows_ = nullptr;
    QAction* copyAllRows_ = nullptr;
};

// Failing proofs: their marks and their messages in the pane.
inline const QColor kMarkColor{0xb0, 0x1c, 0x1c};

// What a screen reader says for a value: "As, Stress area, 84.3 mm2".
QString SpokenText(const ComputedValue& value);

} // namespace partcalc
